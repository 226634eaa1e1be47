// The form reader: a form text read into a real form, the loading state and order, values of every
// kind, deferred references, errors, and a form text embedded as a resource.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <zeltatray/forms/FormReader.h>
#include <zeltatray/formreader/PropertyTable.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/shell/Shell.h>
#include "support/CodePages.h"
#include "support/WindowProbe.h"

using namespace zelta;

namespace {

std::vector<std::string> events;

// A non-visual component of the tests' own, registered below as a module registers its classes.
class TProbe : public TComponent {
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TProbe"; }
    void Loaded() override
    {
        TComponent::Loaded();
        events.push_back(Name() + " Loaded");
    }

    std::vector<TPropValue> values; // every Value stored, as read
    TComponent* buddy = nullptr;
    TNotifyEvent OnPing;
};

TComponentClassInfo ProbeClass()
{
    using V = const TPropValue&;
    TComponentClassInfo info = ComponentClass(
        "TProbe", "TComponent",
        TPropertyTable<TProbe>()
            .Custom("Value",
                    [](TProbe& p, V v, TReaderContext&) {
                        events.push_back(p.Name() + ".Value" + (p.IsLoading() ? " loading" : " not loading"));
                        p.values.push_back(v);
                    })
            // A reference to a component that may be stored further down.
            .Custom("Buddy",
                    [](TProbe& p, V v, TReaderContext& c) {
                        const std::string name = v.AsIdent();
                        events.push_back(p.Name() + ".Buddy " +
                                         (c.FindComponent(name) ? "found at once" : "not yet there"));
                        c.DeferReference([&p, &c, name] {
                            p.buddy = c.FindComponent(name);
                            events.push_back(p.Name() + ".Buddy resolved");
                        });
                    })
            .Custom("Options.Data", [](TProbe& p, V v, TReaderContext&) { p.values.push_back(v); })
            .Event<&TProbe::OnPing>("OnPing"));
    info.Factory = MakeComponent<TProbe>;
    return info;
}

const TComponentClassRegistrar probeRegistrar(ProbeClass());

// The root form of the texts below, with its published fields and handlers.
class TReaderForm : public TForm {
public:
    explicit TReaderForm(TComponent* AOwner) : TForm(AOwner)
    {
        PublishComponent("Button1", Button1);
        PublishComponent("Button2", Button2);
        PublishComponent("Probe1", Probe1);
        PublishComponent("Probe2", Probe2);
        PublishHandler("FormCreate", [this](TObject* Sender) {
            events.push_back(std::string("OnCreate") + (Sender == this ? "" : " wrong sender"));
        });
        PublishHandler("Button1Click", [this](TObject* Sender) { clicks.push_back(Sender); });
    }
    std::string ClassName() const override { return "TReaderForm"; }
    void Loaded() override
    {
        TForm::Loaded();
        events.push_back("Form Loaded");
    }

    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TProbe* Probe1 = nullptr;
    TProbe* Probe2 = nullptr;
    std::vector<TObject*> clicks;
};

// The form class as a root, with one property of its own that records the root's loading state.
const TComponentClassRegistrar readerFormRegistrar(ComponentClass(
    "TReaderForm", "TForm",
    TPropertyTable<TReaderForm>().Custom("RootProbe", [](TReaderForm& f, const TPropValue&, TReaderContext&) {
        events.push_back(std::string("Root") + (f.IsLoading() ? " loading" : " not loading"));
    })));

// A registration that lies: its factory makes a TProbe, its rows are a button's. The reader must
// find out before it applies a row.
const TComponentClassRegistrar liarRegistrar([] {
    TComponentClassInfo info = ComponentClass<TProbe>("TLiar", "TButton");
    info.Factory = MakeComponent<TProbe>;
    info.IsInstance = nullptr; // claims nothing about its objects
    return info;
}());

// A class with rows and no check of its own objects cannot be read at all.
const TComponentClassRegistrar uncheckedRegistrar([] {
    TComponentClassInfo info =
        ComponentClass("TUnchecked", "TComponent",
                       TPropertyTable<TProbe>().Custom("Value", [](TProbe&, const TPropValue&, TReaderContext&) {}));
    info.Factory = MakeComponent<TProbe>;
    info.IsInstance = nullptr;
    return info;
}());

class FormReader : public testing::Test {
protected:
    void SetUp() override
    {
        InitializeApplication();
        events.clear();
        form_ = new TReaderForm(Application.get());
    }
    void TearDown() override
    {
        SetProgramCodePage(0);
        FinalizeApplication();
    }

    TReaderForm* form_ = nullptr;
};

const char kFormText[] = R"(object ReaderForm1: TReaderForm
  Left = 192
  Top = 118
  Width = 280
  Height = 135
  Caption = 'Главное окно'
  Color = clWindow
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = [fsBold]
  OldCreateOrder = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Button1: TButton
    Left = 64
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Показать'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 152
    Top = 8
    Width = 80
    Height = 27
    Caption = 'It''s ' +
      'hidden'
    TabOrder = 0
  end
end
)";

TEST_F(FormReader, ReadsAFormWithExactBoundsCaptionsTabOrderAndHandlers)
{
    SetProgramCodePage(1251); // the captions are Russian: the program's texts must hold them
    ReadComponentText(form_, kFormText);

    EXPECT_EQ(form_->Name(), "ReaderForm1");
    HWND formWnd = form_->Handle();
    EXPECT_EQ(ScreenBounds(formWnd), (TBounds{192, 118, 280, 135}));
    EXPECT_EQ(WindowText(formWnd), L"Главное окно");
    EXPECT_EQ(form_->Color(), clWindow);
    EXPECT_EQ(form_->Font().Height(), -13);
    EXPECT_EQ(form_->Font().Name(), "Tahoma");
    EXPECT_EQ(form_->Font().Style(), static_cast<TFontStyles>(fsBold));
    EXPECT_EQ(form_->Font().Charset(), RUSSIAN_CHARSET);

    // Made by class name, owned by the form, placed on it, and bound to the published fields.
    ASSERT_NE(form_->Button1, nullptr);
    ASSERT_NE(form_->Button2, nullptr);
    EXPECT_EQ(form_->Button1->Name(), "Button1");
    EXPECT_EQ(form_->Button1->Owner(), form_);
    EXPECT_EQ(form_->Button1->Parent(), form_);
    EXPECT_EQ(form_->FindComponent("Button2"), form_->Button2);

    struct Expected {
        TButton* button;
        RECT bounds;
        const wchar_t* caption;
        int tabOrder;
    };
    for (const Expected& e : {Expected{form_->Button1, {64, 8, 139, 33}, L"Показать", 1},
                              Expected{form_->Button2, {152, 8, 232, 35}, L"It's hidden", 0}}) {
        SCOPED_TRACE(e.button->Name());
        HWND wnd = e.button->Handle();
        EXPECT_EQ(GetParent(wnd), formWnd);
        const RECT bounds = RectInParent(wnd);
        EXPECT_EQ(bounds.left, e.bounds.left);
        EXPECT_EQ(bounds.top, e.bounds.top);
        EXPECT_EQ(bounds.right, e.bounds.right);
        EXPECT_EQ(bounds.bottom, e.bounds.bottom);
        EXPECT_EQ(WindowText(wnd), e.caption);
        EXPECT_EQ(e.button->TabOrder(), e.tabOrder);
        // Shown with its form: visible in its own right now, on screen once the form shows.
        EXPECT_NE(GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE, 0);
        EXPECT_FALSE(IsWindowVisible(wnd)) << "the form is not shown yet";
    }
    // The z-order, and so the dialog manager's tab order, follows TabOrder.
    EXPECT_EQ(GetWindow(formWnd, GW_CHILD), form_->Button2->Handle());
    EXPECT_EQ(GetWindow(form_->Button2->Handle(), GW_HWNDNEXT), form_->Button1->Handle());
    EXPECT_EQ(GetNextDlgTabItem(formWnd, form_->Button2->Handle(), FALSE), form_->Button1->Handle());

    // OnClick bound by name: a real click message raises the form's handler.
    form_->Show();
    ASSERT_TRUE(IsWindowVisible(formWnd));
    EXPECT_TRUE(IsWindowVisible(form_->Button1->Handle()));
    EXPECT_TRUE(IsWindowVisible(form_->Button2->Handle()));
    SendMessageW(form_->Button1->Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(form_->clicks.size(), 1u);
    EXPECT_EQ(form_->clicks[0], form_->Button1);
    SendMessageW(form_->Button2->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form_->clicks.size(), 1u) << "Button2 has no OnClick";
}

TEST_F(FormReader, ComponentsAreLoadingWhileTheirPropertiesAreSetThenLoadedInOrderThenOnCreate)
{
    ReadComponentText(form_, R"(object ReaderForm1: TReaderForm
  RootProbe = 0
  OnCreate = FormCreate
  object Probe1: TProbe
    Value = 1
    Buddy = Probe2
  end
  object Probe2: TProbe
    Value = 2
    Buddy = Probe1
  end
end)");
    const std::vector<std::string> expected = {
        "Root loading",
        "Probe1.Value loading",
        "Probe1.Buddy not yet there",
        "Probe2.Value loading",
        "Probe2.Buddy found at once",
        "Probe1.Buddy resolved",
        "Probe2.Buddy resolved",
        "Probe1 Loaded",
        "Probe2 Loaded",
        "Form Loaded",
        "OnCreate",
    };
    EXPECT_EQ(events, expected);
    ASSERT_NE(form_->Probe1, nullptr);
    ASSERT_NE(form_->Probe2, nullptr);
    EXPECT_EQ(form_->Probe1->buddy, form_->Probe2);
    EXPECT_EQ(form_->Probe2->buddy, form_->Probe1);
    EXPECT_FALSE(form_->IsLoading());
    EXPECT_FALSE(form_->Probe1->IsLoading());
    EXPECT_FALSE(form_->Probe2->IsLoading());

    // A published field is emptied when its component goes away.
    delete form_->Probe2;
    EXPECT_EQ(form_->Probe2, nullptr);
}

TEST_F(FormReader, ReadsValuesOfEveryKind)
{
    SetProgramCodePage(1251);
    ReadComponentText(form_, R"(object ReaderForm1: TReaderForm
  object Probe1: TProbe
    Value = 'It''s'
    Value = 'Привет, ' + 'мир' +
      '!'#13#10'end'
    Value = -12
    Value = $FF00000F
    Value = clBtnFace
    Value = RUSSIAN_CHARSET
    Value = True
    Value = [fsBold, fsItalic]
    Value = []
    Options.Data = {
      0001 02FF
      a0B1}
    Value = OtherName
    Value = clTaskbarText
  end
end)");
    ASSERT_NE(form_->Probe1, nullptr);
    const std::vector<TPropValue>& v = form_->Probe1->values;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].AsWide(), L"It's");
    EXPECT_EQ(v[1].AsWide(), L"Привет, мир!\r\nend");
    EXPECT_EQ(v[1].AsAnsi(), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\nend") << "code page 1251 bytes";
    EXPECT_EQ(v[2].AsInteger(), -12);
    EXPECT_EQ(ReadColor(v[3]), clBtnFace);
    EXPECT_EQ(ReadColor(v[4]), clBtnFace);
    EXPECT_EQ(ReadCharset(v[5]), RUSSIAN_CHARSET);
    EXPECT_TRUE(v[6].AsBool());
    EXPECT_EQ(v[7].SetItems(), (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(ReadFontStyles(v[7]), TFontStyles{fsBold | fsItalic});
    EXPECT_TRUE(v[8].SetItems().empty());
    EXPECT_EQ(ReadFontStyles(v[8]), TFontStyles{0});
    EXPECT_EQ(v[9].Bytes(), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0xFF, 0xA0, 0xB1}));
    EXPECT_EQ(v[10].Kind(), TValueKind::Identifier);
    EXPECT_EQ(v[10].AsIdent(), "OtherName");
    EXPECT_THROW(v[10].AsInteger(), EReadError) << "a value of another kind";
    EXPECT_THROW(ReadFontStyles(v[10]), EReadError) << "not a set";
    EXPECT_EQ(ReadColor(v[11]), clTaskbarText) << "the library's own colour name";
}

// Strings reach the components in the program's code page; a character that code page lacks,
// quoted or as #code, is an error naming the property and the character, never a silent '?'.
TEST_F(FormReader, StringsReachComponentsInTheProgramsCodePageOrFail)
{
    struct Case {
        UINT codePage;
        const char* value;      // as written in the form text
        const wchar_t* caption; // what the window shows; null: an error naming `named`
        const char* named;
    };
    const Case cases[] = {
        {1251, "'Я '#1071'!'", L"Я Я!", nullptr},
        {1251, "#233", nullptr, "#233"},          // é: not in 1251
        {1251, "'caf\xC3\xA9'", nullptr, "#233"}, // the same, quoted
        {1251, "'ok'#8364", L"ok€", nullptr},     // € is 0x88 in 1251
        {1252, "'A'#1071", nullptr, "#1071"},
        {1252, "#233", L"é", nullptr},
        {1252, "#1043#1044", nullptr, "#1043"},                    // the first missing one is named
        {CP_UTF8, "#1071#128512'z'", L"Я\U0001F600z", nullptr},    // anything Unicode holds
        {932, "#12354", L"\u3042", nullptr},                       // あ: a double-byte character
        {932, "#1071#1329", nullptr, "#1329"},                     // Я is in 932, Armenian Ա is not
        {CP_UTF8, "'a'#55357#56832'z'", L"a\U0001F600z", nullptr}, // 😀 as its two UTF-16 codes
        {CP_UTF8, "#$D83D#$DE00", L"\U0001F600", nullptr},
        {1252, "#55357#56832", nullptr, "#128512"}, // one character, named as one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + " " + c.value);
        TearDown();
        SetUp();
        SetProgramCodePage(c.codePage);
        const std::string text =
            std::string("object ReaderForm1: TReaderForm\n  Left = 1\n  Caption = ") + c.value + "\nend\n";
        if (c.caption) {
            ReadComponentText(form_, text);
            EXPECT_EQ(WindowText(form_->Handle()), c.caption);
            EXPECT_EQ(FromCodePage(form_->Caption(), c.codePage), c.caption)
                << "the component holds the code page's bytes";
            continue;
        }
        try {
            ReadComponentText(form_, text);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("ReaderForm1.Caption"), std::string::npos) << message;
            EXPECT_NE(message.find("line 3"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

TEST_F(FormReader, ErrorsNameWhatCannotBeRead)
{
    struct Case {
        const char* text;
        const char* named; // the message names this
        bool anyMade;      // whether components were made before the error
    };
    const Case cases[] = {
        {"object F: TReaderForm\n object Button1: TButton\n end\n object X: TNoSuchClass\n end\nend", "TNoSuchClass",
         false},
        {"object F: TReaderForm\n object Button1: TButton\n  Colour = clRed\n end\nend", "Button1.Colour", false},
        {"object F: TReaderForm\n NoSuchProperty = 1\nend", "NoSuchProperty", false},
        {"object F: TReaderForm\n object Button1: TButton\n  OnClick = NoSuchHandler\n end\nend", "NoSuchHandler",
         true},
        {"object F: TReaderForm\n object Probe1: TProbe\n  OnPing = Button1Click\n  Value = 1\n end\n"
         " object Probe1: TProbe\n end\nend",
         "Probe1", true},
        {"object F: TReaderForm\n Caption = 'unterminated\nend", "line 2", false},
        {"object F: TReaderForm\n object Probe1: TProbe\n  Options.Data = {ABC}\n end\nend", "line 3", false},
        {"object F: TReaderForm\n Visible = Maybe\nend", "F.Visible", false},
        {"object F: TReaderForm\n Font.Style = [fsBold, fsBlinking]\nend", "fsBlinking", false},
        {"object F: TReaderForm\n Left = 1\n", "'end'", false},
        // Half of a UTF-16 pair alone, or a high half followed by anything but a low one.
        {"object F: TReaderForm\n Left = 1\n Caption = #55357\nend", "line 3", false},
        {"object F: TReaderForm\n Caption = 'a'#55357'b'\nend", "line 2", false},
        {"object F: TReaderForm\n Caption = #56832#55357\nend", "line 2", false},
        {"object F: TReaderForm\n Caption = #55357#55357\nend", "line 2", false},
        {"object F: TReaderForm\n Caption = #55357#65\nend", "line 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        try {
            ReadComponentText(form_, c.text);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(form_->ComponentCount() > 0, c.anyMade);
    }
}

// The root's class comes from the text: a text naming another class for the root must be refused
// before any of that class's rows touches the object.
TEST_F(FormReader, ARootOrChildOfTheWrongClassIsAnErrorBeforeAnyPropertyIsApplied)
{
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"object Form1: TZeltaTrayIcon\n  Hint = 'tip'\nend\n", "TZeltaTrayIcon"},
        {"object Form1: TZeltaTrayIcon\n  Enabled = False\nend\n", "TZeltaTrayIcon"},
        {"object Form1: TTextTrayIcon\n  Font.Height = -20\n  Text = 'x'\nend\n", "TTextTrayIcon"},
        {"object Form1: TMenuItem\n  Caption = 'x'\nend\n", "TMenuItem"},
        {"object Form1: TButton\n  OnClick = Button1Click\nend\n", "TButton"},
        {"object Form1: TProbe\n  Value = 1\nend\n", "TProbe"},
        // No rows at all: the class is still not the root's.
        {"object Form1: TPopupMenu\nend\n", "TPopupMenu"},
        // A child whose factory makes another class than its rows are for.
        {"object F: TReaderForm\n  object X: TLiar\n    Caption = 'x'\n  end\nend\n", "TButton"},
        {"object F: TReaderForm\n  object X: TUnchecked\n    Value = 1\n  end\nend\n", "TUnchecked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        const TColor colour = form_->Color();
        const std::string fontName = form_->Font().Name();
        try {
            ReadComponentText(form_, c.text);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // The form is unharmed and usable.
        EXPECT_EQ(form_->Color(), colour);
        EXPECT_EQ(form_->Font().Name(), fontName);
        EXPECT_TRUE(IsWindow(form_->Handle()));
    }
}

// Each level of nesting costs stack in the parser and in every later walk of the tree: the depth is
// bounded with an error naming the line, long before the stack could run out.
TEST_F(FormReader, NestingIsBoundedWithAnErrorNamingTheLine)
{
    auto nested = [](int Levels) {
        std::string text = "object F: TReaderForm\n";
        for (int i = 1; i < Levels; ++i)
            text += "object P" + std::to_string(i) + ": TProbe\n";
        for (int i = 0; i < Levels; ++i)
            text += "end\n";
        return text;
    };
    ReadComponentText(form_, nested(MaxObjectNesting));
    EXPECT_EQ(form_->ComponentCount(), MaxObjectNesting - 1) << "the deepest allowed text reads";

    for (int levels : {MaxObjectNesting + 1, 5000, 100000}) {
        SCOPED_TRACE(levels);
        TearDown();
        SetUp();
        try {
            ReadComponentText(form_, nested(levels));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            const std::string line = "line " + std::to_string(MaxObjectNesting + 1);
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
        EXPECT_EQ(form_->ComponentCount(), 0);
    }
}

// A handler is found by name and must have the event's signature.
TEST_F(FormReader, EventsBindOnlyToHandlersOfTheirOwnSignature)
{
    form_->PublishHandler("Moved", std::function<void(TObject*, int)>([](TObject*, int) {}));
    try {
        ReadComponentText(form_, "object F: TReaderForm\n  object Probe1: TProbe\n    OnPing = Moved\n  end\nend\n");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Probe1.OnPing"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("signature"), std::string::npos) << e.what();
    }
}

TEST_F(FormReader, ReadsAFormTextEmbeddedAsAResource)
{
    ReadComponentResource(form_, L"FORMREADER_TEST");
    EXPECT_EQ(form_->Caption(), "From a resource");
    ASSERT_NE(form_->Button1, nullptr);
    EXPECT_EQ(form_->Button1->Caption(), "OK");

    try {
        ReadComponentResource(form_, L"NO_SUCH_FORM");
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("NO_SUCH_FORM"), std::string::npos) << e.what();
    }
}

TEST_F(FormReader, AnMdiFormFromItsText)
{
    ReadComponentText(form_, "object F: TReaderForm\n  FormStyle = fsMDIForm\nend");
    EXPECT_EQ(form_->FormStyle(), fsMDIForm);
    form_->Handle();
    EXPECT_TRUE(IsWindow(form_->ClientHandle()));
}

} // namespace
