/*
 * Tests Graphics::Shader and Graphics::Uniform, both against a real OpenGL context and through a
 * GlRecorder whose GL calls are answered by lambdas and logged. A Shader builds each stage's
 * source from the config's version line and stage header, then the uniform declarations taken from
 * the record's Fields(), then, for the vertex stage only, the attribute declarations, and finally
 * the body. It binds attribute locations in declaration order, links, and writes the program and
 * each location back into the record. A failure reports the driver's trimmed log and deletes what
 * was made, and Uniform::Set goes through the shared BindingCache.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/shader.h"
#include "tests/graphics/test_vertices.h"
#include "tests/support/error_message.h"
#include "tests/support/gl_context.h"
#include "tests/support/gl_recorder.h"

using Graphics::BindingCache;
using Graphics::Uniform;
using Graphics::UniformType;
using TestSupport::ErrorMessageOf;
using TestVertices::Call;

namespace
{
    using Calls = std::vector<std::string>;

    // The renderer's uniform record.
    struct Uniforms
    {
        Uniform matrix, tex_size, texture, color_matrix;

        // The field order sets the order of the uniform declarations in both stages, and each
        // member pointer names the Uniform that the shader fills in.
        static constexpr std::array<Graphics::UniformField<Uniforms>, 4> Fields()
        {
            return {{
                {"matrix", UniformType::mat4, &Uniforms::matrix},
                {"tex_size", UniformType::vec2, &Uniforms::tex_size},
                {"texture", UniformType::sampler2D, &Uniforms::texture},
                {"color_matrix", UniformType::mat4, &Uniforms::color_matrix},
            }};
        }
    };

    const Graphics::ShaderPrefixes prefixes{"a_", "u_"};

    // Uses the attributes in reverse order, so the linker alone would not number them as declared; leaves
    // u_color_matrix unused, so the linker drops it.
    const std::string vertex_body = R"(
varying vec4 v_color;
void main()
{
    v_color = vec4(a_factors, 1) * a_color + vec4(a_texcoord / u_tex_size, 0, 0);
    gl_Position = u_matrix * vec4(a_pos, 0, 1);
})";
    const std::string fragment_body = R"(
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color * texture2D(u_texture, vec2(0.5));
})";

    // Returns the source of the attached shader of the given stage, or "none", which no expected
    // text equals. The reported length counts the terminating null, hence a string of length - 1
    // characters.
    std::string AttachedSource(GLuint program, GLenum stage)
    {
        GLuint shaders[2] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program, 2, &count, shaders);
        for (GLsizei i = 0; i < count; i++)
        {
            GLint type = 0, length = 0;
            glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
            glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
            if (GLenum(type) != stage || length <= 0)
                continue;
            std::string source(std::size_t(length - 1), '\0');
            glGetShaderSource(shaders[i], length, nullptr, source.data());
            return source;
        }
        return "none";
    }

    // No program or shader object among the first names OpenGL hands out.
    int LiveObjects()
    {
        // glIsProgram and glIsShader return 0 or 1, so the sum counts the names in this range that
        // are still live objects.
        int count = 0;
        for (GLuint name = 1; name <= 64; name++)
            count += glIsProgram(name) + glIsShader(name);
        return count;
    }
}

TEST(ShaderConfig, HeadersLetOldStyleBodiesCompileAsCoreGlsl)
{
    // For version 150 the headers redefine varying, gl_FragColor and texture2D so that older-style
    // bodies compile; neither header ends in a newline, because the shader adds one after it.
    Graphics::ShaderConfig config(150);
    EXPECT_EQ(config.version_line, "#version 150");
    EXPECT_EQ(config.vertex_header, "/* vertex */\n#define varying out");
    EXPECT_EQ(config.vertex_header.size(), 32u);
    EXPECT_EQ(config.fragment_header, "/* fragment */\nout vec4 _gl_FragData[gl_MaxDrawBuffers];\n#define gl_FragData _gl_FragData\n"
        "#define gl_FragColor gl_FragData[0]\n#define varying in\n#define texture2D texture");
    EXPECT_EQ(config.fragment_header.size(), 170u);
    EXPECT_EQ(config.attribute_keyword, "in");
    EXPECT_EQ(config.uniform_keyword, "uniform");
}

TEST(Shader, DeclaresInputsAndUniformsAndFixesTheLocations)
{
    TestSupport::GlContext context;
    Graphics::ShaderConfig config(150);
    Uniforms uniforms;
    // Held in an optional, so the shader can be destroyed at a chosen point below while the
    // context is still alive.
    std::optional<Graphics::Shader> shader;
    shader.emplace("Main", config, prefixes, TestVertices::Four::Attributes(), uniforms, vertex_body, fragment_body);
    GLuint program = shader->GetProgram();
    ASSERT_NE(program, 0u);

    // These are shared by both stages in Fields() order; only the vertex stage also gets the
    // attribute declarations, using the config's attribute keyword.
    const std::string declarations = "uniform mat4 u_matrix;\nuniform vec2 u_tex_size;\nuniform sampler2D u_texture;\nuniform mat4 u_color_matrix;\n";
    EXPECT_EQ(AttachedSource(program, GL_VERTEX_SHADER), "#version 150\n" + config.vertex_header + "\n" + declarations
        + "in vec2 a_pos;\nin vec4 a_color;\nin vec2 a_texcoord;\nin vec3 a_factors;\n" + vertex_body);
    EXPECT_EQ(AttachedSource(program, GL_FRAGMENT_SHADER), "#version 150\n" + config.fragment_header + "\n" + declarations + fragment_body);

    struct Attribute {const char *name; GLint location;};
    // Locations follow the attribute array's order, 0 to 3, even though the body uses them in
    // reverse.
    for (const Attribute &a : {Attribute{"a_pos", 0}, Attribute{"a_color", 1}, Attribute{"a_texcoord", 2}, Attribute{"a_factors", 3}})
        EXPECT_EQ(glGetAttribLocation(program, a.name), a.location) << a.name;

    struct UniformCase {const char *name; const Uniform &uniform;};
    for (const UniformCase &u : {UniformCase{"u_matrix", uniforms.matrix}, UniformCase{"u_tex_size", uniforms.tex_size},
        UniformCase{"u_texture", uniforms.texture}, UniformCase{"u_color_matrix", uniforms.color_matrix}})
    {
        SCOPED_TRACE(u.name);
        // Each Uniform keeps the program it belongs to and the location that GL reports, including
        // -1 for one the linker dropped.
        EXPECT_EQ(u.uniform.program, program);
        EXPECT_EQ(u.uniform.location, glGetUniformLocation(program, u.name));
    }
    EXPECT_GE(uniforms.matrix.location, 0);
    EXPECT_EQ(uniforms.color_matrix.location, -1);

    // Values arrive; setting one makes its program current, and a dropped uniform is harmless.
    EXPECT_EQ(BindingCache::Current().program, 0u);
    uniforms.texture.Set(5);
    EXPECT_EQ(BindingCache::Current().program, program);
    uniforms.tex_size.Set(ivec2(64, 32));
    std::array<float, 16> matrix{};
    // Multiples of a quarter are exact in float, so the read-back can be compared with std::equal
    // rather than with a tolerance.
    for (int i = 0; i < 16; i++)
        matrix[i] = float(i) / 4;
    uniforms.matrix.Set(matrix);
    // GL silently ignores location -1, so this leaves no error for the glGetError check.
    uniforms.color_matrix.Set(matrix);

    GLint unit = 0;
    float size[2] = {}, read_matrix[16] = {};
    glGetUniformiv(program, uniforms.texture.location, &unit);
    glGetUniformfv(program, uniforms.tex_size.location, size);
    glGetUniformfv(program, uniforms.matrix.location, read_matrix);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(fvec2(size[0], size[1]), fvec2(64, 32));
    EXPECT_TRUE(std::equal(matrix.begin(), matrix.end(), read_matrix));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Destroying the current program unbinds it first.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), program);
    shader.reset();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(BindingCache::Current().program, 0u);
    EXPECT_EQ(LiveObjects(), 0);
}

TEST(Shader, CompileAndLinkErrorsCarryTheDriversLog)
{
    TestSupport::GlContext context;
    Graphics::ShaderConfig config(150);
    struct Case {const char *what; std::string vertex, fragment, prefix;};
    for (const Case &c : {
        // In the last case each stage compiles on its own, but linking fails because v_x is a vec2
        // in one stage and a vec3 in the other.
        Case{"vertex syntax", "\nvoid main() {gl_Position = vec4(a_pos 0, 1);}", fragment_body,
            "Unable to compile vertex shader: `Main`.\nLog:\n"},
        Case{"fragment syntax", vertex_body, "\nvoid main() {gl_FragColor = vec4(1) +;}",
            "Unable to compile fragment shader: `Main`.\nLog:\n"},
        Case{"stages disagree", "\nvarying vec2 v_x;\nvoid main() {v_x = a_pos; gl_Position = vec4(a_pos, 0, 1);}",
            "\nvarying vec3 v_x;\nvoid main() {gl_FragColor = vec4(v_x, 1);}",
            "Unable to link shader program: `Main`.\nLog:\n"},
    })
    {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so the program check sees only what this failed
        // construction wrote.
        Uniforms uniforms;
        std::string message = ErrorMessageOf([&] {Graphics::Shader("Main", config, prefixes, TestVertices::Four::Attributes(), uniforms, c.vertex, c.fragment);});
        ASSERT_TRUE(message.starts_with(c.prefix)) << message;
        std::string log = message.substr(c.prefix.size());
        EXPECT_FALSE(log.empty());
        // If the log starts with a blank, searching from 0 finds index 0 while searching from 1
        // finds a later one; otherwise both searches find the same first blank, or npos.
        EXPECT_EQ(log.find_first_of(" \n\t\r"), log.find_first_of(" \n\t\r", 1)) << "blank at the start";
        EXPECT_FALSE(std::isspace((unsigned char)log.back())) << "blank at the end";
        EXPECT_EQ(uniforms.matrix.program, 0u);
        EXPECT_EQ(LiveObjects(), 0);
    }
}

TEST(Shader, EveryFailureDeletesWhatItMade)
{
    TestSupport::GlRecorder gl;
    // Clears the shared binding cache so that a program left current by an earlier test cannot
    // change which glUseProgram calls are made.
    BindingCache::Current() = {};
    GLuint program_name = 0, next_shader = 0;
    GLint compile_status = 0, link_status = 0;
    std::string log;
    gl.Record(glCreateProgram, [&] {return program_name;});
    // A value of 0 makes shader creation fail; otherwise names count up from next_shader, so the
    // vertex shader gets 2 and the fragment shader 3.
    gl.Record(glCreateShader, [&](GLenum) {return next_shader ? next_shader++ : 0;});
    // The length query reports the log's size plus one for its null, or 0 for an empty log; only a
    // nonzero length leads to the log being fetched.
    gl.Record(glGetShaderiv, [&](GLuint, GLenum what, GLint *value) {*value = what == GL_COMPILE_STATUS ? compile_status : GLint(log.size()) + !log.empty();});
    gl.Record(glGetProgramiv, [&](GLuint, GLenum what, GLint *value) {*value = what == GL_LINK_STATUS ? link_status : GLint(log.size()) + !log.empty();});
    // Copies at most size characters and ends the text at size - 1, as GL does with the buffer it
    // is given.
    auto fill_log = [&](GLuint, GLsizei size, GLsizei *, GLchar *text) {log.copy(text, std::size_t(size)); text[size - 1] = '\0';};
    gl.Record(glGetShaderInfoLog, fill_log);
    gl.Record(glGetProgramInfoLog, fill_log);
    gl.Record(glShaderSource);
    gl.Record(glCompileShader);
    gl.Record(glAttachShader);
    gl.Record(glDeleteShader);
    gl.Record(glBindAttribLocation);
    gl.Record(glLinkProgram);
    gl.Record(glDeleteProgram);
    gl.Record(glUseProgram);

    // The recorder prints enums as numbers, a null pointer as 0x0 and other pointers as ptr.
    const Calls vertex_compiles = {"glCreateShader(35633)", "glShaderSource(2, 1, ptr, 0x0)", "glCompileShader(2)", "glGetShaderiv(2, 35713, ptr)"};
    struct Case {const char *what; GLuint program; GLuint shader; GLint compiled; GLint linked; std::string log; std::string message; Calls last_calls;};
    // The blank log of six characters reports length 7, is fetched and trims to nothing, so the
    // message ends after Log: without N/A, which appears only for length 0. The 26-character link
    // log reports 27, and trimming keeps only the inner indentation.
    for (const Case &c : {
        Case{"no program", 0, 2, 1, 1, "", "Unable to create shader program: `X`.", {"glCreateProgram()"}},
        Case{"no vertex shader object", 1, 0, 1, 1, "", "Unable to create vertex shader object: `X`.", {"glCreateShader(35633)", "glDeleteProgram(1)"}},
        Case{"compile error without a log", 1, 2, 0, 1, "", "Unable to compile vertex shader: `X`.\nLog:\nN/A",
            {"glGetShaderiv(2, 35713, ptr)", "glGetShaderiv(2, 35716, ptr)", "glDeleteShader(2)", "glDeleteProgram(1)"}},
        Case{"compile error with a blank log", 1, 2, 0, 1, " \n\t\v\f\r", "Unable to compile vertex shader: `X`.\nLog:\n",
            {"glGetShaderInfoLog(2, 7, 0x0, ptr)", "glDeleteShader(2)", "glDeleteProgram(1)"}},
        Case{"link error", 1, 2, 1, 0, "\n  0:1: bad\n  0:2: worse \n", "Unable to link shader program: `X`.\nLog:\n0:1: bad\n  0:2: worse",
            {"glAttachShader(1, 3)", "glDeleteShader(3)", "glBindAttribLocation(1, 0, \"a_pos\")", "glLinkProgram(1)",
                "glGetProgramiv(1, 35714, ptr)", "glGetProgramiv(1, 35716, ptr)", "glGetProgramInfoLog(1, 27, 0x0, ptr)", "glDeleteProgram(1)"}},
    })
    {
        SCOPED_TRACE(c.what);
        program_name = c.program;
        next_shader = c.shader;
        compile_status = c.compiled;
        link_status = c.linked;
        log = c.log;
        struct OneUniform
        {
            Uniform texture;
            static constexpr std::array<Graphics::UniformField<OneUniform>, 1> Fields()
            {
                return {{{"texture", UniformType::sampler2D, &OneUniform::texture}}};
            }
        } record;
        // Empty bodies suffice because the recorder answers every GL call; One has a single
        // attribute, hence the single glBindAttribLocation.
        EXPECT_EQ(ErrorMessageOf([&] {Graphics::Shader("X", Graphics::ShaderConfig(150), prefixes, TestVertices::One::Attributes(), record, "", "");}), c.message);
        Calls calls = gl.Take();
        ASSERT_GE(calls.size(), c.last_calls.size());
        EXPECT_EQ(Calls(calls.end() - std::ptrdiff_t(c.last_calls.size()), calls.end()), c.last_calls);
        if (c.shader == 2 && c.compiled == 0)
        {
            EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 5), vertex_compiles);
        }
    }
}

TEST(Uniform, SetsThroughItsProgramOnlyWhenThereIsOne)
{
    TestSupport::GlRecorder gl;
    // Starts with no program current, so the first Set on program 6 must call glUseProgram.
    BindingCache::Current() = {};
    gl.Record(glUseProgram);
    gl.Record(glUniform1i);
    gl.Record(glUniform2f);
    gl.Record(glUniformMatrix4fv);

    struct Step {const char *what; std::function<void()> action; Calls calls;};
    // The steps run in order and share the cache: once the second step has made program 6 current,
    // the third makes no glUseProgram call.
    for (const Step &step : {
        Step{"no program", [] {Uniform{}.Set(3);}, {}},
        Step{"another program", [] {Uniform{6, 2}.Set(ivec2(3, 4));}, {"glUseProgram(6)", "glUniform2f(2, 3, 4)"}},
        Step{"the current program", [] {Uniform{6, 1}.Set(7);}, {"glUniform1i(1, 7)"}},
        Step{"a dropped uniform still calls", [] {Uniform{6, -1}.Set(std::array<float, 16>{});}, {"glUniformMatrix4fv(-1, 1, 0, ptr)"}},
    })
    {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(gl.Take(), step.calls);
    }
    BindingCache::Current() = {};
}
