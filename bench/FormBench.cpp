// Reading a form text and scaling it to the screen: a text laid out at 96 DPI read on a 144-DPI
// screen is scaled by 144/96 as it is read (client size, every control's bounds, every font). The
// bench runs at 96 DPI, so the same work is a text laid out at 64 DPI read here: scaled by 96/64.
// The baseline is the project reading the text laid out at this screen's DPI, which scales nothing.
#include <windows.h>

#include <string>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/forms/FormReader.h>
#include <zeltatray/shell/Dpi.h>

#include "BenchCore.h"
#include "Figures.h"

using namespace zelta;

namespace bench {

namespace {

// A form like the demo's: a client area, a font, two buttons that show it.
std::string FormText(int PixelsPerInch)
{
    std::string text = "object BenchForm: TForm\n  Left = 100\n  Top = 50\n  ClientWidth = 320\n"
                       "  ClientHeight = 160\n  Font.Height = -11\n  Font.Name = 'Tahoma'\n  PixelsPerInch = " +
        std::to_string(PixelsPerInch) + "\n";
    for (int i = 1; i <= 2; ++i)
        text += "  object Button" + std::to_string(i) + ": TButton\n    Left = " + std::to_string(16 + 100 * (i - 1)) +
            "\n    Top = 24\n    Width = 90\n    Height = 25\n    Caption = 'Button " + std::to_string(i) +
            "'\n    TabOrder = " + std::to_string(i - 1) + "\n  end\n";
    return text + "end\n";
}

// One form as a program makes it: read, its window and its controls' windows made, then destroyed.
int ReadForm(const std::string& Text)
{
    TForm form(nullptr);
    ReadComponentText(&form, Text);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    return client.right;
}

} // namespace

void FormFigures()
{
    const UINT screen = ScreenDpi();
    // Scaled by 3/2 on this screen, as a 96-DPI text is on a 144-DPI one.
    const std::string scaled = FormText(static_cast<int>(screen * 2 / 3));
    const std::string asLaidOut = FormText(static_cast<int>(screen));
    int scaledWidth = 0;
    int width = 0;
    TRow row = Compare(
        "form read + scale at 144 DPI vs read at 96 (both the project)", Sized(40, 1),
        [&] { scaledWidth = ReadForm(scaled); }, [&] { width = ReadForm(asLaidOut); });
    row.Note = "read at 96 DPI a text laid out at 64: the 144/96 scale";
    if (scaledWidth != width * 3 / 2)
        Fail("the form read at another DPI was not scaled by 3/2: " + std::to_string(scaledWidth) + " against " +
             std::to_string(width));
    Add(std::move(row));
}

} // namespace bench
