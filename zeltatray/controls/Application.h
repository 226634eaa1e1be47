#pragma once
/// \file
/// The program's application object: the hidden application window, the forms and the message loop.
#include <windows.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include <zeltatray/base/Component.h>
#include <zeltatray/windows/Messages.h>
#include <zeltatray/windows/OwnedWindow.h>

namespace zelta {

class TForm;
class TWindowHookChain;

/// The program: the hidden application window, the forms and the message loop.
class TApplication : public TComponent {
public:
    /// Makes the application window (hidden).
    explicit TApplication(TComponent* AOwner);
    /// Destroys the forms last to first, then the application window.
    ~TApplication() override;

    std::string ClassName() const override { return "TApplication"; }

    /// The application window: top-level, zero-sized, hidden until the main form shows; its taskbar
    /// button stands for the program and it owns every form.
    HWND Handle() const { return window_.Handle(); }
    /// The application window's title, in the program's code page; the executable's name without
    /// extension at first.
    std::string Title() const;
    /// Sets Title, the text of the application window (and of the program's taskbar button).
    void SetTitle(const std::string& Value);

    /// Nothing: every part of the application is made by the constructor. Kept for programs that call it.
    void Initialize() { }

    /// Makes a form (or any component) of class T owned by the application. Reference points at the
    /// instance before its constructor runs (the constructor may read it) and is emptied, the memory
    /// freed, when the constructor throws. The first form made becomes MainForm once its constructor
    /// has finished (its window is made then).
    template <class T>
    void CreateForm(T*& Reference);
    /// The first form CreateForm made; null before. Closing it ends the program.
    TForm* MainForm() const { return mainForm_; }

    /// Shows the main form unless ShowMainForm is false, then runs the message loop until Terminated.
    void Run();
    /// Whether Run shows the main form; true by default. A tray icon's OnStartup may set it false.
    bool ShowMainForm() const { return showMainForm_; }
    /// Sets ShowMainForm; read by Run.
    void SetShowMainForm(bool Value) { showMainForm_ = Value; }
    /// True once the message loop has received WM_QUIT.
    bool Terminated() const { return terminated_; }
    /// Posts WM_QUIT.
    void Terminate();
    /// Dispatches the waiting messages and returns.
    void ProcessMessages();
    /// Dispatches one message, or waits for one when none is waiting.
    void HandleMessage();

    /// Each message of the application window goes to every installed hook, in order of installation,
    /// with Result preset to 0, before the application's own handling; a hook answering true ends the
    /// handling with its Result. Installing under a Key already in use replaces that hook in its place.
    /// A hook may be removed at any time, also while the hooks run (it is then not called again).
    /// Installing and removing cost constant time; a message costs linear time in the hooks.
    using TWindowHook = std::function<bool(TMessage&)>;
    /// Installs Hook under Key (any address the caller owns, usually itself), as described above.
    void HookMainWindow(const void* Key, TWindowHook Hook);
    /// Removes the hook installed under Key; nothing when there is none.
    void UnhookMainWindow(const void* Key);

    /// Minimizes the application window (the system hides the forms it owns).
    void Minimize();
    /// Restores the application window and shows the main form again, as the taskbar's restore
    /// command does: the hooks see that command first, so a tray icon's hook shows again a main form
    /// that MinimizeToTray sent to the tray. What a menu item or an OnDblClick calls to bring the form
    /// back from the tray.
    void Restore();

    /// Destroys the application's components (forms) last to first.
    void DestroyComponents();

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TForm;
    bool WndProc(TMessage& Message);
    bool RunHooks(TMessage& Message);
    bool ProcessMessage();
    bool IsDialogMessageOfForm(MSG& Msg);
    void ShowApplicationWindow();
    void FormCreated(TComponent* Instance);

    std::wstring title_;        ///< kept in UTF-16, as the window holds it
    TForm* mainForm_ = nullptr; ///< owned as one of the components
    bool showMainForm_ = true;
    bool terminated_ = false;
    std::unique_ptr<TWindowHookChain> hooks_; ///< the machinery stays out of this header
    TOwnedWindow window_;                     ///< last: made when everything it may ask is ready
};

template <class T>
void TApplication::CreateForm(T*& Reference)
{
    static_assert(std::is_base_of_v<TComponent, T>, "CreateForm makes components");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "operator new must align T");
    // Placement into plain operator new memory so that Reference is set before the constructor runs;
    // a later delete of the instance frees this memory as usual.
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    try {
        new (memory) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(Reference);
}

/// The program's application object; exists between InitializeApplication and FinalizeApplication.
extern std::unique_ptr<TApplication> Application;

/// Called by the program's start-up and shut-down (tests call them in a fixture).
/// Makes Application.
void InitializeApplication();
/// Destroys Application (the application window and its remaining forms).
void FinalizeApplication();
/// The platform's exit step, run before the modules' shut-down steps: destroys the application's
/// components (forms), last to first.
void DestroyApplicationComponents();

} // namespace zelta
