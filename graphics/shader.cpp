/*
 * Builds GLSL programs from declared inputs. The Shader constructor turns the uniform and
 * attribute lists into declaration text and puts the configured version line and stage header in
 * front of each body. It then passes both sources to CompileAndLink, which creates the program,
 * compiles and attaches each stage through CompileStage, and binds attribute names to indices
 * before linking. A failed step calls Error with the driver's trimmed log. Each Uniform setter
 * first makes its program current through the binding cache, because glUniform calls write to the
 * current program.
 */
#include "graphics/shader.h"

#include "foundation/error.h"

namespace Graphics
{
    namespace
    {
        const char *TypeName(UniformType type)
        {
            switch (type)
            {
                case UniformType::vec2:      return "vec2";
                case UniformType::vec3:      return "vec3";
                case UniformType::vec4:      return "vec4";
                case UniformType::mat4:      return "mat4";
                case UniformType::sampler2D: return "sampler2D";
            }
            // Reached only by a value outside the enumerators, since the switch names all five.
            return "?";
        }

        void DeleteShaderObject(GLuint shader)
        {
            // OpenGL only marks an attached shader for deletion and frees it when the program
            // releases it, so CompileStage may drop its wrapper right after attaching.
            glDeleteShader(shader);
        }

        using ShaderObject = GlName<DeleteShaderObject>;

        // A log without the blanks and line breaks drivers put around it; "N/A" when the driver has none.
        template <typename GetParameter, typename GetLog>
        std::string ReadLog(GLuint object, GetParameter get_parameter, GetLog get_log)
        {
            GLint length = 0;
            get_parameter(object, GL_INFO_LOG_LENGTH, &length);
            // The reported length counts the terminating null, so 0 means the driver has no log.
            if (length <= 0)
                return "N/A";

            // For a length of 12 the string holds 11 characters, and the driver's null lands in
            // the string's own terminator slot.
            std::string log(std::size_t(length - 1), '\0');
            get_log(object, length, nullptr, log.data());

            constexpr const char *blanks = " \t\n\v\f\r";
            std::size_t first = log.find_first_not_of(blanks);
            // A log made only of blanks becomes an empty string rather than "N/A".
            if (first == std::string::npos)
                return "";
            // For "  err \n", first is 2 and the last non-blank is 4, giving substr(2, 3) ==
            // "err".
            return log.substr(first, log.find_last_not_of(blanks) - first + 1);
        }

        void CompileStage(GLuint program, GLenum stage, const std::string &name, const std::string &source)
        {
            // Every stage other than GL_VERTEX_SHADER is named "fragment" in messages.
            const char *kind = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
            ShaderObject shader(glCreateShader(stage));
            if (!shader.Get())
                Error("Unable to create ", kind, " shader object: `", name, "`.");

            const char *text = source.c_str();
            // A null length array tells OpenGL the single source string is null-terminated.
            glShaderSource(shader.Get(), 1, &text, nullptr);
            glCompileShader(shader.Get());
            GLint status = 0;
            glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &status);
            if (!status)
                Error("Unable to compile ", kind, " shader: `", name, "`.\nLog:\n", ReadLog(shader.Get(), glGetShaderiv, glGetShaderInfoLog));

            // The program keeps the stage alive from now on.
            glAttachShader(program, shader.Get());
        }
    }

    // For version 150 the first line of both sources is "#version 150"; the fragment header maps
    // gl_FragData and gl_FragColor onto a declared output array, and maps varying to in.
    ShaderConfig::ShaderConfig(int version)
        : version_line(Str("#version ", version)),
        vertex_header("/* vertex */\n#define varying out"),
        fragment_header("/* fragment */\n"
            "out vec4 _gl_FragData[gl_MaxDrawBuffers];\n"
            "#define gl_FragData _gl_FragData\n"
            "#define gl_FragColor gl_FragData[0]\n"
            "#define varying in\n"
            "#define texture2D texture"),
        attribute_keyword("in"),
        uniform_keyword("uniform")
    {}

    void Uniform::Set(const std::array<float, 16> &matrix) const
    {
        // A program of 0 means the uniform was never filled by a shader, and all three setters
        // then do nothing.
        if (!program)
            return;
        BindingCache::BindProgram(program);
        glUniformMatrix4fv(location, 1, GL_FALSE, matrix.data());
    }

    void Uniform::Set(ivec2 size) const
    {
        if (!program)
            return;
        BindingCache::BindProgram(program);
        // The integer pixel size reaches GLSL as a vec2 of floats.
        glUniform2f(location, float(size.x), float(size.y));
    }

    void Uniform::Set(int texture_unit) const
    {
        if (!program)
            return;
        BindingCache::BindProgram(program);
        // A sampler uniform takes the index of the texture unit, not a texture name.
        glUniform1i(location, texture_unit);
    }

    Shader::Shader(const std::string &name, const ShaderConfig &config, const ShaderPrefixes &prefixes,
        std::span<const VertexAttribute> attributes, std::span<const UniformDeclaration> uniforms,
        std::string_view vertex_body, std::string_view fragment_body)
    {
        // The same uniform text goes into both stages, so either body can use any uniform.
        std::string uniform_declarations;
        for (const UniformDeclaration &uniform : uniforms)
            uniform_declarations += Str(config.uniform_keyword, " ", TypeName(uniform.type), " ", prefixes.uniform, uniform.name, ";\n");

        std::string attribute_declarations;
        std::vector<std::string> attribute_names;
        for (const VertexAttribute &attribute : attributes)
        {
            // With prefix "a_", name "pos" and floats 2, this records "a_pos" and declares "in
            // vec2 a_pos;"; the list keeps attribute order, so index i is later bound to attribute
            // i.
            attribute_names.push_back(prefixes.attribute + attribute.name);
            attribute_declarations += Str(config.attribute_keyword, " vec", attribute.floats, " ", attribute_names.back(), ";\n");
        }

        // The version line must come first in GLSL; the fragment source gets no attribute
        // declarations.
        std::string vertex_source = Str(config.version_line, "\n", config.vertex_header, "\n", uniform_declarations, attribute_declarations, vertex_body);
        std::string fragment_source = Str(config.version_line, "\n", config.fragment_header, "\n", uniform_declarations, fragment_body);
        program = CompileAndLink(name, vertex_source, fragment_source, attribute_names);
    }

    Shader::ProgramName Shader::CompileAndLink(const std::string &name, const std::string &vertex_source,
        const std::string &fragment_source, const std::vector<std::string> &attribute_names)
    {
        ProgramName program(glCreateProgram());
        if (!program.Get())
            Error("Unable to create shader program: `", name, "`.");

        CompileStage(program.Get(), GL_VERTEX_SHADER, name, vertex_source);
        CompileStage(program.Get(), GL_FRAGMENT_SHADER, name, fragment_source);

        // Fixed locations, equal to the attribute indices the vertex buffers use.
        for (GLuint i = 0; i < attribute_names.size(); i++)
            glBindAttribLocation(program.Get(), i, attribute_names[i].c_str());

        // Attribute bindings only take effect at link time, which is why the loop above runs
        // before this call.
        glLinkProgram(program.Get());
        GLint status = 0;
        glGetProgramiv(program.Get(), GL_LINK_STATUS, &status);
        if (!status)
            Error("Unable to link shader program: `", name, "`.\nLog:\n", ReadLog(program.Get(), glGetProgramiv, glGetProgramInfoLog));

        return program;
    }

    void Shader::Bind() const
    {
        BindingCache::BindProgram(program.Get());
    }
}
