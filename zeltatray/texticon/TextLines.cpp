// A text icon's text cut into lines.
#include <zeltatray/texticon/internal/TextLines.h>

namespace zelta {

std::string FirstLine(const std::string& S)
{
    return S.substr(0, S.find(kLineBreak));
}

void SplitLines(const std::string& Text, std::vector<std::string>& Lines)
{
    Lines.clear();
    size_t start = 0;
    for (;;) {
        const size_t brk = Text.find(kLineBreak, start);
        if (brk == std::string::npos) {
            Lines.push_back(Text.substr(start));
            return;
        }
        Lines.push_back(Text.substr(start, brk - start));
        start = brk + 1;
    }
}

} // namespace zelta
