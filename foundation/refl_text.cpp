#include "foundation/refl_text.h"

#include <string_view>

namespace Refl
{
    namespace
    {
        void SkipLineComment(Stream::Input &input)
        {
            while (!input.AtEnd())
            {
                char ch = impl::ReadByte(input);
                if (ch == '\n' || ch == '\r')
                    return;
            }
        }

        // The cursor is past the opening "/*" that starts at `start`.
        void SkipBlockComment(Stream::Input &input, std::uint64_t start)
        {
            while (!input.AtEnd())
            {
                if (impl::ReadByte(input) == '*' && !input.AtEnd() && input.PeekByte() == '/')
                {
                    input.Seek(1, Stream::Input::SeekMode::relative);
                    return;
                }
            }
            // The error names the comment's start.
            input.Seek(start);
            Error(input.GetExceptionPrefix(), "Unterminated comment.");
        }
    }

    void impl::SkipWhitespaceAndCommentsHere(Stream::Input &input)
    {
        while (!input.AtEnd())
        {
            char ch = input.PeekByte();
            if (Stream::Char::IsSpace(ch))
            {
                // A run of whitespace is skipped over the bytes at hand, the cursor moved once.
                std::string_view run = input.PeekRun();
                std::size_t spaces = 1;
                while (spaces < run.size() && Stream::Char::IsSpace(run[spaces]))
                    spaces++;
                input.Seek(spaces, Stream::Input::SeekMode::relative);
                continue;
            }
            if (ch != '/' || input.Size() - input.Position() < 2)
                return;

            std::uint64_t start = input.Position();
            input.Seek(1, Stream::Input::SeekMode::relative);
            char next = impl::ReadByte(input);
            if (next == '/')
            {
                SkipLineComment(input);
            }
            else if (next == '*')
            {
                SkipBlockComment(input, start);
            }
            else
            {
                input.Seek(start);
                return;
            }
        }
    }
}
