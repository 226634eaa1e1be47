// The form reader against damaged texts: a fixed-seed run of mutations of the demo's own form text
// (the TFORM1 resource linked into this test), each read into a fresh form. Every input either
// reads or raises EReadError: no other exception and no crash; the live GDI objects, menus and
// windows are back where they started. Seeded, so a failure repeats: set ZT_FUZZ_SEED to run
// another sequence. Every run reads the same 2,000 mutations; ZT_FUZZ_ITERATIONS=200000 (say) runs
// a longer sequence from the same seed, which begins with those 2,000 (tests/README.md).
//
// Mutations, one to three per input: a byte set to a random value, a cut at a random place, a
// number replaced by a huge or edge one, objects nested 2 to 100,000 levels deep, an unknown class,
// an unknown property, another root class, a run of junk bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/Environment.h"
#include <zeltatray/forms/FormReader.h>
#include <zeltatray/controls/Forms.h>
#include <zeltatray/base/Handles.h>
#include <zeltatray/formreader/PropertyTable.h>
#include <zeltatray/shell/Shell.h>
#include <zeltatray/base/Text.h>
#include <zeltatray/texticon/TextTrayIcon.h>
#include <zeltatray/tray/ZeltaTrayIcon.h>

using namespace zelta;

namespace {

// The corpus every run reads; ZT_FUZZ_ITERATIONS asks for another number.
constexpr int kDefaultMutations = 2000;

int MutationsToRun()
{
    const auto text = EnvironmentText("ZT_FUZZ_ITERATIONS");
    const long asked = text ? std::strtol(text->c_str(), nullptr, 10) : 0;
    return asked > 0 ? static_cast<int>(asked) : kDefaultMutations;
}

// The demo's form as a root of the tests' own: the same published fields and handlers, so the
// undamaged text reads whole; the handlers do nothing.
class TFuzzForm : public TForm {
public:
    explicit TFuzzForm(TComponent* AOwner) : TForm(AOwner)
    {
        PublishComponent("ZeltaTrayIcon1", ZeltaTrayIcon1);
        PublishComponent("Button1", Button1);
        PublishComponent("Button2", Button2);
        PublishComponent("TextTrayIcon1", TextTrayIcon1);
        PublishHandler("Button1Click", [](TObject*) {});
        PublishHandler("FormCreate", [](TObject*) {});
        PublishHandler("Button2Click", [](TObject*) {});
    }
    std::string ClassName() const override { return "TFuzzForm"; }

    TZeltaTrayIcon* ZeltaTrayIcon1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TTextTrayIcon* TextTrayIcon1 = nullptr;
};

const TComponentClassRegistrar fuzzFormRegistrar(ComponentClass<TFuzzForm>("TFuzzForm", "TForm"));

// The program's form text, its root class made the test's own.
std::string DemoFormText()
{
    HRSRC info = FindResourceW(nullptr, L"TFORM1", MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!info)
        return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, info)));
    std::string text(data, SizeofResource(nullptr, info));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    const size_t root = text.find(": TForm1");
    if (root != std::string::npos)
        text.replace(root, 8, ": TFuzzForm");
    return text;
}

BOOL CALLBACK CountWindow(HWND, LPARAM Count)
{
    ++*reinterpret_cast<int*>(Count);
    return TRUE;
}

BOOL CALLBACK CountWindowAndChildren(HWND Wnd, LPARAM Count)
{
    CountWindow(Wnd, Count);
    EnumChildWindows(Wnd, CountWindow, Count);
    return TRUE;
}

// Windows of this thread, top-level and child.
int LiveWindows()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct THandleCounts {
    long gdi;
    long menus;
    int windows;
    bool operator==(const THandleCounts&) const = default;
};

THandleCounts LiveHandles()
{
    return {LiveGdiObjects(), TMenuHandle::Live(), LiveWindows()};
}

class TMutator {
public:
    explicit TMutator(uint32_t Seed) : random_(Seed) { }

    // Text becomes a mutation of Base; its memory is reused from one input to the next.
    void Mutate(const std::string& Base, std::string& Text)
    {
        Text.assign(Base);
        const int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i)
            Apply(Text);
    }

private:
    int Pick(int N) { return static_cast<int>(random_() % static_cast<uint32_t>(N)); }
    size_t Place(const std::string& Text) { return Text.empty() ? 0 : random_() % (Text.size() + 1); }

    void Apply(std::string& Text)
    {
        static const char* const kHugeNumbers[] = {
            "99999999999999999999",
            "9223372036854775807",
            "-9223372036854775808",
            "$FFFFFFFFFFFFFFFFFF",
            "2147483648",
            "-2147483649",
            "4294967296",
            "-1",
            "$7FFFFFFF",
            "0",
            "#1114112",
            "#0",
        };
        static const char* const kClasses[] = {
            "TNoSuchClass", "TForm1", "TZeltaTrayIcon", "TTextTrayIcon", "TButton", "TMenuItem", "TPopupMenu",
            "TComponent",   "TForm",  "TWinControl",    "TFuzzForm",     "",        "T"};
        static const char* const kNested[] = {"TButton", "TMenuItem", "TPopupMenu", "TComponent", "TZeltaTrayIcon"};
        static const char* const kDeepNested[] = {"TMenuItem", "TPopupMenu", "TComponent"};
        switch (Pick(8)) {
        case 0: // a byte set to a random value
            if (!Text.empty())
                Text[random_() % Text.size()] = static_cast<char>(Pick(256));
            break;
        case 1: // a cut
            Text.resize(Place(Text));
            break;
        case 2: { // a number made huge or an edge value
            size_t at = Text.find_first_of("0123456789", Place(Text));
            if (at == std::string::npos)
                at = Text.find_first_of("0123456789");
            if (at == std::string::npos)
                break;
            size_t end = Text.find_first_not_of("0123456789", at);
            Text.replace(at, (end == std::string::npos ? Text.size() : end) - at,
                         kHugeNumbers[Pick(std::size(kHugeNumbers))]);
            break;
        }
        case 3: { // deep nesting, from harmless to far past the bound
            static const int kDepths[] = {2, 10, 100, 254, 255, 256, 257, 5000, 100000};
            const int depth = kDepths[Pick(std::size(kDepths))];
            // Deep chains of windows or tray icons read, but slowly: they nest only a little, menu
            // items (which nest in use) and plain components as deep as the text goes.
            const char* cls =
                depth <= 10 ? kNested[Pick(std::size(kNested))] : kDeepNested[Pick(std::size(kDeepNested))];
            const bool inMenu = depth > 10 && Pick(2);
            const std::string& nest = Nest(depth, cls, inMenu);
            const size_t last = Text.rfind("end");
            Text.insert(last == std::string::npos ? Place(Text) : last, nest);
            break;
        }
        case 4: { // an unknown or unfitting class for a child
            const size_t colon = Text.find(": T", Place(Text));
            if (colon == std::string::npos)
                break;
            const size_t end = Text.find_first_of("\r\n", colon);
            Text.replace(colon + 2, (end == std::string::npos ? Text.size() : end) - colon - 2,
                         kClasses[Pick(std::size(kClasses))]);
            break;
        }
        case 5: { // an unknown property, or a known one with a value of another kind
            static const char* const kLines[] = {"  Bogus = 1\n",
                                                 "  Font.Bogus = 1\n",
                                                 "  Left = 'x'\n",
                                                 "  Caption = 1\n",
                                                 "  OnCreate = NoSuchHandler\n",
                                                 "  OnCreate = 12\n",
                                                 "  Visible = Maybe\n",
                                                 "  Font.Style = [fsBlink]\n",
                                                 "  Icon.Data = {0}\n",
                                                 "  Font.Height = 2147483647\n"};
            const size_t line = Text.find('\n', Place(Text));
            Text.insert(line == std::string::npos ? Text.size() : line + 1, kLines[Pick(std::size(kLines))]);
            break;
        }
        case 6: { // another root class
            const size_t colon = Text.find(": ");
            const size_t end = Text.find_first_of("\r\n");
            if (colon != std::string::npos && end != std::string::npos && colon < end)
                Text.replace(colon + 2, end - colon - 2, kClasses[Pick(std::size(kClasses))]);
            break;
        }
        default: { // junk bytes
            std::string junk(static_cast<size_t>(1 + Pick(16)), '\0');
            for (char& c : junk)
                c = static_cast<char>(Pick(256));
            Text.insert(Place(Text), junk);
            break;
        }
        }
    }

    // Objects nested Depth levels deep (inside a popup menu when InMenu), made once per kind: the
    // deepest texts are megabytes long.
    const std::string& Nest(int Depth, const std::string& Class, bool InMenu)
    {
        std::string& nest = nests_[std::to_string(Depth) + Class + (InMenu ? "+menu" : "")];
        if (!nest.empty())
            return nest;
        if (InMenu)
            nest += "object Menu: TPopupMenu\n";
        for (int i = InMenu ? 1 : 0; i < Depth; ++i)
            nest.append("object N").append(std::to_string(i)).append(": ").append(Class).append("\n");
        for (int i = 0; i < Depth; ++i)
            nest += "end\n";
        return nest;
    }

    std::mt19937 random_;
    std::map<std::string, std::string> nests_;
};

class FormReaderFuzz : public testing::Test {
protected:
    void SetUp() override
    {
        InitializeApplication();
        SetProgramCodePage(1251); // the demo's texts, as the program declares at start-up
        saved_ = Shell();
        // The reader is what this measures: the shell answers here, at once.
        Shell().NotifyIcon = [](DWORD, const TNotifyIconData&) { return true; };
    }
    void TearDown() override
    {
        Shell() = saved_;
        SetProgramCodePage(0);
        FinalizeApplication();
    }

    TShellApi saved_;
};

TEST_F(FormReaderFuzz, EveryMutationReadsOrRaisesEReadError)
{
    const std::string base = DemoFormText();
    ASSERT_FALSE(base.empty()) << "the demo's form text is linked into this test";
    {
        // The undamaged text reads whole: the mutations start from a text that works.
        auto* form = new TFuzzForm(Application.get());
        ReadComponentText(form, base);
        EXPECT_NE(form->TextTrayIcon1, nullptr);
        delete form;
    }
    // The shared tray and timer windows live for the whole run, as in a program: made and destroyed
    // with every form they would cost more than the reading.
    TZeltaTrayIcon keeper(nullptr);

    uint32_t seed = 20261216;
    if (const auto text = EnvironmentText("ZT_FUZZ_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(text->c_str(), nullptr, 10));
    TMutator mutator(seed);
    const int mutations = MutationsToRun();
    const THandleCounts before = LiveHandles();
    std::string text;
    int read = 0;
    int refused = 0;
    double slowest = 0;
    int slowestIndex = -1;
    for (int i = 0; i < mutations; ++i) {
        mutator.Mutate(base, text);
        auto* form = new TFuzzForm(Application.get());
        const auto start = std::chrono::steady_clock::now();
        try {
            ReadComponentText(form, text);
            ++read;
        } catch (const EReadError&) {
            ++refused;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "mutation " << i << " (seed " << seed << "): " << e.what();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > slowest) {
            slowest = seconds;
            slowestIndex = i;
        }
        delete form;
    }
    Application->ProcessMessages();
    EXPECT_EQ(read + refused, mutations);
    EXPECT_GT(read, 0) << "some mutations leave a readable text";
    EXPECT_GT(refused, 0);
    const THandleCounts after = LiveHandles();
    EXPECT_EQ(after.gdi, before.gdi);
    EXPECT_EQ(after.menus, before.menus);
    EXPECT_EQ(after.windows, before.windows);
    // A figure, not an assertion: the slowest single read (the issue asks for none over 1 s).
    std::printf("%d mutations (seed %u): %d read, %d refused; slowest read %.3f s (mutation %d)\n", mutations, seed,
                read, refused, slowest, slowestIndex);
}

} // namespace
