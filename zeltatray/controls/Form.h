#pragma once
/// \file
/// The form: a top-level window holding controls, read from a form text.
#include <windows.h>

#include <any>
#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include <zeltatray/base/Component.h>
#include <zeltatray/base/Events.h>
#include <zeltatray/base/Exceptions.h>
#include <zeltatray/formreader/FormRoot.h>
#include <zeltatray/graphics/Graphics.h>
#include <zeltatray/controls/WinControl.h>

namespace zelta {

/// Whether a form is a plain window or an MDI frame.
enum TFormStyle { fsNormal, fsMDIForm };

/// A top-level window owned (Win32 owner, not parent) by the application window, so minimizing the
/// application hides it. Shows the executable's MAINICON, when it has one, in its caption.
class TForm : public TWinControl, public IFormRoot {
public:
    /// A form with the application's font and colour; its window is made on first use of Handle,
    /// hidden until shown. Raises EOSError when the window cannot be made.
    explicit TForm(TComponent* AOwner);
    /// Destroys the form's window and its controls' windows, while its font still exists; then, as
    /// every control and component, the child controls and every component the form owns, last
    /// made first (its buttons, tray icons and menus go with it).
    ~TForm() override;

    std::string ClassName() const override { return "TForm"; }

    /// An fsMDIForm has an MDICLIENT child covering its client area and uses DefFrameProcW.
    TFormStyle FormStyle() const { return formStyle_; }
    /// Sets FormStyle; on a form with a window, makes or destroys the MDI client window.
    void SetFormStyle(TFormStyle Value);
    /// The MDI client window; 0 unless fsMDIForm with a window.
    HWND ClientHandle() const { return clientHandle_.get(); }

    /// The background colour (default clBtnFace).
    TColor Color() const { return brush_.Color(); }
    /// Sets Color; the window is painted again.
    void SetColor(TColor Value);
    /// The font of the form's controls (default "MS Sans Serif", -11, clWindowText, DEFAULT_CHARSET).
    TFont& Font() { return font_; }
    /// The font, for reading.
    const TFont& Font() const { return font_; }

    /// The DPI the form is laid out for: as read from its text (the DPI it was designed at), then the
    /// DPI it was scaled to. When the form has been read, is Scaled and its monitor's DPI differs, the
    /// client size, every control's position and size and every font height are scaled by
    /// DPI / PixelsPerInch (ScaleBy); the position stays as read. At the DPI the form was laid out for
    /// nothing changes.
    ///
    /// WM_DPICHANGED scales it again, but any process can send that message with any numbers: the
    /// form takes its DPI only from the system's own answer for its window (WindowDpi), and acts only
    /// when that answer differs from PixelsPerInch. Every size is computed from the form as it was
    /// given (its text, or the bounds last set) and the DPI it was given at, never from a size read
    /// back from the window, so any chain of notices that ends at the DPI it was given at gives
    /// exactly the frame and controls it had there. The rectangle the notice suggests is used for the
    /// position only when the notice's DPI is the system's answer and the rectangle is on a monitor
    /// and of the size the form comes to (give or take the system's rounding); otherwise the form
    /// keeps its position. A user's own resizing is not carried through a DPI change: the form takes
    /// its laid-out size at the new DPI.
    int PixelsPerInch() const { return pixelsPerInch_; }
    /// Sets PixelsPerInch (a form text sets it before the form is scaled).
    void SetPixelsPerInch(int Value) { pixelsPerInch_ = Value; }
    /// Whether Loaded scales the form from PixelsPerInch to its monitor's DPI, and WM_DPICHANGED
    /// scales it again; true by default.
    bool Scaled() const { return scaled_; }
    /// Sets Scaled; it takes effect when the form is read (Loaded) and at the next WM_DPICHANGED.
    void SetScaled(bool Value) { scaled_ = Value; }
    /// The client size as a form text gives it (rather than the outer Width and Height): kept as
    /// given, since the frame around it differs from one DPI to another.
    void SetClientWidth(int Value);
    /// Sets the client height in pixels, kept as given (see SetClientWidth).
    void SetClientHeight(int Value);
    /// Kept as stored; it changes nothing.
    int TextHeight() const { return textHeight_; }
    /// Sets TextHeight; nothing is measured or scaled by it.
    void SetTextHeight(int Value) { textHeight_ = Value; }
    /// Kept as stored, as a form text gives it; it changes nothing.
    bool OldCreateOrder() const { return oldCreateOrder_; }
    /// Sets OldCreateOrder; OnCreate runs after Loaded either way.
    void SetOldCreateOrder(bool Value) { oldCreateOrder_ = Value; }

    /// Showing the main form shows the application window too (its taskbar button).
    void SetVisible(bool Value) override;
    /// Shows the form (SetVisible(true)).
    void Show() { SetVisible(true); }
    /// Hides the form (SetVisible(false)).
    void Hide() { SetVisible(false); }
    /// The main form terminates the application; another form hides. WM_CLOSE does the same.
    void Close();

    /// Called with the form as Sender by the form reader once the form's text has been read.
    TNotifyEvent OnCreate;
    void DoCreate() override;
    /// After the form's text has been read: scales the form to its monitor's DPI (PixelsPerInch).
    void Loaded() override;

    /// Published members, for the form reader: the field is set when a component of that name is read
    /// (and emptied when that component goes away); a handler is bound by name to an event property
    /// of the same signature (a TNotifyEvent, a TMouseEvent, ...).
    template <class T>
    void PublishComponent(const std::string& Name, T*& Field);
    /// A TNotifyEvent handler, published under Name.
    void PublishHandler(const std::string& Name, TNotifyEvent Handler) { handlers_[Name] = std::move(Handler); }
    template <class Signature>
    /// A handler of any event signature (a TMouseEvent, ...), published under Name.
    void PublishHandler(const std::string& Name, std::function<Signature> Handler)
    {
        handlers_[Name] = std::move(Handler);
    }
    /// A method of Object as the handler: its parameters give the signature.
    template <class T, class... Args>
    void PublishHandler(const std::string& Name, T* Object, void (T::*Method)(Args...))
    {
        PublishHandler(Name, std::function<void(Args...)>([Object, Method](Args... args) {
                           (Object->*Method)(std::forward<Args>(args)...);
                       }));
    }
    /// Sets the published field of that name; false when there is none. Throws EReadError when the
    /// field cannot hold Component.
    bool SetPublishedField(const std::string& Name, TComponent* Component) override;
    /// The published handler of that name (a std::function of its own signature); null when there is none.
    const std::any* PublishedHandler(const std::string& Name) const override;
    /// A program's form class is read with the properties of TForm.
    std::string RootClassName() const override { return "TForm"; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    /// A top-level window owned by the application window, with the form's caption and bounds.
    void CreateParams(TCreateParams& Params) const override;
    /// Takes DPI changes, WM_CLOSE (Close), the main form's minimize and restore commands and the
    /// background; an MDI frame takes everything else too, for DefFrameProcW.
    bool WndProc(TMessage& Message) override;
    /// DefFrameProcW for an MDI frame (fsMDIForm with its client window), else the class's procedure.
    void DefaultHandler(TMessage& Message) override;
    void HandleCreated() override;
    void HandleDestroying() override;
    HFONT ControlFont() const override { return font_.Handle(); }
    /// True: a form is a top-level window.
    bool IsTopLevel() const override { return true; }
    void ScaleControl(int Multiplier, int Divider) override;

private:
    struct TPublishedField {
        std::function<void(TComponent*)> Set;
        std::function<TComponent*()> Get;
    };

    bool IsMainForm() const;
    /// A minimize or restore command to the main form; answers whether it was taken.
    bool MainFormCommand(WPARAM Command);
    void CreateClient();
    void DestroyClient();
    void EraseBackground(HDC Dc);
    UINT MonitorDpi();
    /// The client area the text laid out at PixelsPerInch: as given, else its outer size less the
    /// frame the system has at that DPI.
    SIZE DesignClientSize() const;
    /// The frame the system gives the form's styles at Dpi.
    SIZE FrameAt(UINT Dpi) const;
    /// Scales the fonts and the controls from PixelsPerInch to Dpi, which becomes PixelsPerInch, and
    /// answers the outer size the form comes to there (the caller places it).
    SIZE ScaleForDpi(UINT Dpi);
    void DpiChanged(WPARAM WParam, LPARAM LParam);
    void ScaleFont(int Multiplier, int Divider);
    void FontChanged();

    TFormStyle formStyle_ = fsNormal;
    TWindowHandle clientHandle_; ///< a system class's child window: destroyed just before the form's
    TBrush brush_;               ///< background colour and its brush
    TFont font_;
    int fontGivenHeight_;   ///< as last set from outside
    TScaleRatio fontScale_; ///< applied to fontGivenHeight_ since
    bool scalingFont_ = false;
    int readClientWidth_ = -1; ///< as given while reading; -1: none
    int readClientHeight_ = -1;
    int pixelsPerInch_ = 96;
    bool scaled_ = true;
    int textHeight_ = 13;
    bool oldCreateOrder_ = false;
    std::map<std::string, TPublishedField> fields_;
    std::map<std::string, std::any> handlers_; ///< each a std::function of the handler's signature
};

template <class T>
void TForm::PublishComponent(const std::string& Name, T*& Field)
{
    static_assert(std::is_base_of_v<TComponent, T>, "a published field holds a component");
    T** field = &Field;
    fields_[Name] =
        TPublishedField{[field, Name](TComponent* Component) {
                            T* typed = dynamic_cast<T*>(Component);
                            if (Component && !typed)
                                throw EReadError("Field " + Name + " cannot hold a " + Component->ClassName());
                            *field = typed;
                        },
                        [field]() -> TComponent* { return *field; }};
}

} // namespace zelta
