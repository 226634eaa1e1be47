// The main form: its contents come from the form text (resource TFORM1); the handlers drive the
// tray icon.
#include "app/Unit1.h"

#include <cstdint>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/formreader/PropertyTable.h>

using namespace zelta;

TForm1* Form1 = nullptr;

namespace {

// The texts are code page 1251 bytes (the program's code page), written as escapes so that the
// encoding of this source file can never change them.

// "Это сообщение в трее!" (21 bytes)
constexpr char kBalloonTitle[] = "\xDD\xF2\xEE \xF1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5 \xE2 \xF2\xF0\xE5\xE5!";

// "Хотите больше видеоуроков по Kormax?" (36 bytes), a carriage return alone (the shell breaks the
// line there), "В конце урока я расскажу Вам как получить 106 видеоуроков по Kormax!" (68 bytes).
constexpr char kBalloonText[] =
    "\xD5\xEE\xF2\xE8\xF2\xE5 \xE1\xEE\xEB\xFC\xF8\xE5 \xE2\xE8\xE4\xE5\xEE\xF3\xF0\xEE\xEA\xEE\xE2 \xEF\xEE Kormax?"
    "\x0D"
    "\xC2 \xEA\xEE\xED\xF6\xE5 \xF3\xF0\xEE\xEA\xE0 \xFF \xF0\xE0\xF1\xF1\xEA\xE0\xE6\xF3 \xC2\xE0\xEC \xEA\xE0\xEA "
    "\xEF\xEE\xEB\xF3\xF7\xE8\xF2\xFC 106 \xE2\xE8\xE4\xE5\xEE\xF3\xF0\xEE\xEA\xEE\xE2 \xEF\xEE Kormax!";

static_assert(sizeof kBalloonTitle - 1 == 21);
static_assert(sizeof kBalloonText - 1 == 105);

constexpr uint8_t kBalloonSeconds = 10;

// The form class is known to the reader as a root only: the program makes it, the reader fills it.
const TComponentClassRegistrar registerForm1(ComponentClass<TForm1>("TForm1", "TForm"));

} // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    PublishComponent("ZeltaTrayIcon1", ZeltaTrayIcon1);
    PublishComponent("Button1", Button1);
    PublishComponent("Button2", Button2);
    PublishComponent("TextTrayIcon1", TextTrayIcon1);
    PublishHandler("Button1Click", this, &TForm1::Button1Click);
    PublishHandler("FormCreate", this, &TForm1::FormCreate);
    PublishHandler("Button2Click", this, &TForm1::Button2Click);
    ReadComponentResource(this, L"TFORM1");
}

void TForm1::FormCreate(TObject*)
{
    ZeltaTrayIcon1->SetShowHint(true);
    ZeltaTrayIcon1->SetMinimizeToTray(true);
    ZeltaTrayIcon1->SetIconVisible(true);
    // The application window is still hidden during start-up, so this finds nothing to hide; the
    // taskbar button shows with the form.
    ZeltaTrayIcon1->HideTaskbarButton();
}

void TForm1::Button1Click(TObject*)
{
    // A refusal (no icon in the tray) leaves nothing to do.
    ZeltaTrayIcon1->ShowBalloon(kBalloonTitle, kBalloonText, bikWarning, kBalloonSeconds);
}

void TForm1::Button2Click(TObject*)
{
    ZeltaTrayIcon1->HideBalloon();
}
