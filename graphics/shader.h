// Graphics::Shader: a shader program built from two GLSL bodies, with its inputs and uniforms declared for it.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vector.h"
#include "graphics/binding_cache.h"
#include "graphics/gl_name.h"
#include "graphics/vertex_layout.h"

namespace Graphics
{
    // The GLSL dialect every shader is written against, built once at start-up and shared.
    struct ShaderConfig
    {
        std::string version_line;
        // Let bodies written with "varying", "gl_FragColor" and "texture2D" compile as GLSL 1.50 core.
        std::string vertex_header;
        std::string fragment_header;
        std::string attribute_keyword;
        std::string uniform_keyword;

        explicit ShaderConfig(int version);
    };

    // Prepended to the attribute and uniform names in GLSL, e.g. "a_" and "u_".
    struct ShaderPrefixes
    {
        std::string attribute;
        std::string uniform;
    };

    // One uniform of a shader; filled when the shader is built.
    struct Uniform
    {
        GLuint program = 0; // 0 = none.
        GLint location = -1; // -1 = none, or dropped by the linker (OpenGL ignores it then).

        // Each makes the uniform's program current; nothing happens without a program.
        void Set(const std::array<float, 16> &matrix) const; // A column-major 4x4 matrix.
        void Set(ivec2 size) const; // A size in pixels, as floats.
        void Set(int texture_unit) const;
    };

    // How a uniform is declared in GLSL.
    enum class UniformType {vec2, vec3, vec4, mat4, sampler2D};

    // One uniform of a record R: its name (without prefix), its type and the member that receives it.
    template <typename R>
    struct UniformField
    {
        const char *name;
        UniformType type;
        Uniform R::*member;
    };

    // A record of `Uniform` members that lists them in declaration order, e.g.
    //   static constexpr std::array<Graphics::UniformField<U>, 1> Fields() {return {{{"texture", Graphics::UniformType::sampler2D, &U::texture}}};}
    template <typename R>
    concept UniformRecord = requires
    {
        {R::Fields().size()} -> std::convertible_to<std::size_t>;
        {R::Fields()[0]} -> std::convertible_to<UniformField<R>>;
    };

    // Owns one program. Move-only; a moved-from or default-made shader holds 0.
    class Shader
    {
      public:
        using ProgramName = GlName<BindingCache::DeleteProgram>;

        struct UniformDeclaration
        {
            const char *name;
            UniformType type;
        };

        Shader() = default;

        // Declares `uniforms` in both stages and `attributes` (the vertex type's, at locations by index) in the vertex
        // stage, compiles and links, then fills every field of `uniforms`. Nothing is left allocated on failure.
        template <UniformRecord R>
        Shader(const std::string &name, const ShaderConfig &config, const ShaderPrefixes &prefixes,
            std::span<const VertexAttribute> attributes, R &uniforms, std::string_view vertex_body, std::string_view fragment_body)
            : Shader(name, config, prefixes, attributes, Declarations<R>(), vertex_body, fragment_body)
        {
            for (const UniformField<R> &field : R::Fields())
                uniforms.*field.member = Uniform{program.Get(), glGetUniformLocation(program.Get(), (prefixes.uniform + field.name).c_str())};
        }

        Shader(const std::string &name, const ShaderConfig &config, const ShaderPrefixes &prefixes,
            std::span<const VertexAttribute> attributes, std::span<const UniformDeclaration> uniforms,
            std::string_view vertex_body, std::string_view fragment_body);

        [[nodiscard]] GLuint GetProgram() const {return program.Get();}
        void Bind() const;

        // Compiles both stages and links them, binding each attribute name to its index; returns the program.
        [[nodiscard]] static ProgramName CompileAndLink(const std::string &name, const std::string &vertex_source,
            const std::string &fragment_source, const std::vector<std::string> &attribute_names);

      private:
        ProgramName program;

        template <typename R>
        static constexpr auto Declarations()
        {
            constexpr auto fields = R::Fields();
            std::array<UniformDeclaration, fields.size()> ret{};
            for (std::size_t i = 0; i < fields.size(); i++)
                ret[i] = {fields[i].name, fields[i].type};
            return ret;
        }
    };
}
