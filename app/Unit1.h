#pragma once
// The program's one window: two buttons that show and hide a balloon from the tray icon.
#include <string>

#include "platform/Forms.h"
#include "texticon/TextTrayIcon.h"
#include "tray/ZeltaTrayIcon.h"

class TForm1 : public TForm {
public:
    // Published components, set by the form reader (borrowed: the form owns them).
    TZeltaTrayIcon* ZeltaTrayIcon1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TTextTrayIcon* TextTrayIcon1 = nullptr;

    // Published handlers, bound by name from the form text.
    void Button1Click(TObject* Sender);
    void FormCreate(TObject* Sender);
    void Button2Click(TObject* Sender);

    // Publishes the members above, then reads the form from the resource TFORM1.
    explicit TForm1(TComponent* AOwner);

    std::string ClassName() const override { return "TForm1"; }
};

// The one instance; owned by Application.
extern TForm1* Form1;
