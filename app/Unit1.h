#pragma once
// The program's one window: two buttons that show and hide a balloon from the tray icon.
#include <string>

#include <zeltatray/controls/Forms.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

class TForm1 : public zelta::TForm {
public:
    // Published components, set by the form reader (borrowed: the form owns them).
    zelta::TZeltaTrayIcon* ZeltaTrayIcon1 = nullptr;
    zelta::TButton* Button1 = nullptr;
    zelta::TButton* Button2 = nullptr;
    zelta::TTextTrayIcon* TextTrayIcon1 = nullptr;

    // Published handlers, bound by name from the form text.
    void Button1Click(zelta::TObject* Sender);
    void FormCreate(zelta::TObject* Sender);
    void Button2Click(zelta::TObject* Sender);

    // Publishes the members above, then reads the form from the resource TFORM1.
    explicit TForm1(zelta::TComponent* AOwner);

    std::string ClassName() const override { return "TForm1"; }
};

// The one instance; owned by Application.
extern TForm1* Form1;
