// The component model: ownership, destruction order, removal notices, Assign's error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zeltatray/base/Component.h>
#include <zeltatray/base/Exceptions.h>

using namespace zelta;

namespace {

// Shared by the tests, so each one that reads it clears it first: probes freed at an earlier
// test's end still write here.
std::vector<std::string> journal;

class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
    // Runs before the base destructor, so Owner() tells whether the link still stood when
    // destruction began.
    ~TProbe() override { journal.push_back("destroy " + Name() + (Owner() ? " owned" : " detached")); }
    void Notification(TComponent* c, TOperation op) override
    {
        TComponent::Notification(c, op);
        // Leaves out a probe's notice about itself, so the journal holds only what the others were
        // told.
        if (op == opRemove && c != this)
            journal.push_back(Name() + " told " + c->Name() + " removed");
    }
};

TEST(Component, OwnerDestroysItsComponentsLastToFirstDetachedAndWithoutNotices)
{
    journal.clear();
    auto* form = new TComponent(nullptr);
    new TProbe(form, "a");
    new TProbe(form, "b");
    new TProbe(form, "c");
    delete form;
    // A notice during the teardown would add an entry here, such as "a told c removed".
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy c detached", "destroy b detached", "destroy a detached"}));
}

TEST(Component, DestroyingOneWhileTheOwnerLivesTellsTheOthers)
{
    journal.clear();
    TComponent form(nullptr);
    auto* a = new TProbe(&form, "a");
    auto* b = new TProbe(&form, "b");
    new TProbe(&form, "c");
    delete b;
    // The destructor's body writes first; the notices follow from the base part of destruction,
    // when b's name is still readable.
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy b owned", "a told b removed", "c told b removed"}));
    EXPECT_EQ(form.ComponentCount(), 2);
    journal.clear();
    form.RemoveComponent(a);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"c told a removed"}));
    // RemoveComponent left a without an owner, so the form's destructor would not free it.
    delete a;
}

TEST(Component, RemovingAnotherOwnersComponentLeavesItWithThatOwner)
{
    journal.clear();
    TComponent form(nullptr), stranger(nullptr);
    // Would record "s told a removed" if stranger sent a notice for a component it does not own.
    new TProbe(&stranger, "s");
    auto* a = new TProbe(&form, "a");
    stranger.RemoveComponent(a);
    EXPECT_EQ(a->Owner(), &form);
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_TRUE(journal.empty()) << "no removal notice for a component that was not removed";
    // Its own owner still lists it, so destroying it takes it out there: no dangling entry.
    delete a;
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(Component, DesigningReachesOwnedComponentsAndNewOnes)
{
    TComponent form(nullptr);
    auto* before = new TComponent(&form);
    // Set between the two creations: before gets the state from this call, after from its owner
    // when constructed.
    form.SetDesigning(true);
    auto* after = new TComponent(&form);
    EXPECT_TRUE(before->IsDesigning());
    EXPECT_TRUE(after->IsDesigning());
    form.SetDesigning(false);
    EXPECT_FALSE(before->IsDesigning());
    EXPECT_FALSE(after->IsDesigning());
}

// What a component's own Loaded sees: the reader's loading state while it runs, and none at a later
// call, since the base Loaded cleared it.
class TLoadProbe : public TProbe {
public:
    using TProbe::TProbe;
    void Loaded() override
    {
        journal.push_back(Name() + (IsLoading() ? " loaded while loading" : " loaded idle"));
        // Must follow the journal entry: the base call ends the loading state, so the first entry
        // would otherwise say idle.
        TComponent::Loaded();
    }
};

TEST(Component, LoadedRunsInTheLoadingStateAndEndsIt)
{
    journal.clear();
    TComponent form(nullptr);
    TComponent* probe = new TLoadProbe(&form, "p");
    probe->BeginLoading();
    probe->Loaded();
    probe->Loaded();
    EXPECT_EQ(journal, (std::vector<std::string>{"p loaded while loading", "p loaded idle"}));
    journal.clear();
}

TEST(Component, AssignBetweenUnrelatedClassesNamesBoth)
{
    TComponent a(nullptr), b(nullptr);
    try {
        a.Assign(&b);
        // FAIL returns from the test, so a missing exception here also skips the null case below.
        FAIL() << "expected EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
    }
    try {
        // A null source has no class to name, so the message says nil.
        a.Assign(nullptr);
        FAIL() << "expected EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a nil to a TComponent");
    }
}

// What a component's destructor sees of its own token: ended before anything is freed, whether the
// destructor ends it first itself (to stop re-entrant code) or leaves that to the base.
class TLifeProbe : public TComponent {
public:
    TLifeProbe(TComponent* Owner, bool EndsFirst, bool* AliveInDestructor)
        : TComponent(Owner), endsFirst_(EndsFirst), aliveInDestructor_(AliveInDestructor)
    {
    }
    ~TLifeProbe() override
    {
        if (endsFirst_)
            EndLife();
        *aliveInDestructor_ = LifeToken().Alive();
    }

private:
    bool endsFirst_;
    bool* aliveInDestructor_;
};

TEST(LifeToken, AliveUntilTheComponentsDestructionBeginsHoweverItEnds)
{
    struct Case {
        const char* name;
        bool endsFirst;
        bool aliveInDestructor; // what the derived destructor's own token says
        void (*destroy)(TComponent* Owner, TComponent* Probe);
    };
    const Case cases[] = {
        {"deleted", false, true, [](TComponent*, TComponent* Probe) { delete Probe; }},
        {"destroyed by its owner", false, true, [](TComponent* Owner, TComponent*) { delete Owner; }},
        {"deleted, ending its life first", true, false, [](TComponent*, TComponent* Probe) { delete Probe; }},
        {"destroyed by its owner, ending its life first", true, false,
         [](TComponent* Owner, TComponent*) { delete Owner; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* owner = new TComponent(nullptr);
        bool aliveInDestructor = !c.aliveInDestructor;
        auto* probe = new TLifeProbe(owner, c.endsFirst, &aliveInDestructor);
        const TLifeToken token = probe->LifeToken();
        const TLifeToken copy = token;
        const TLifeToken ownerToken = owner->LifeToken();
        EXPECT_TRUE(token.Alive());
        c.destroy(owner, probe);
        EXPECT_FALSE(token.Alive());
        EXPECT_FALSE(copy.Alive());
        EXPECT_EQ(aliveInDestructor, c.aliveInDestructor);
        if (ownerToken.Alive()) // the rows that destroyed the probe alone
            delete owner;
    }
}

TEST(LifeToken, ATokenOfNoObjectIsNeverAliveAndEachObjectHasItsOwnLife)
{
    EXPECT_FALSE(TLifeToken().Alive());
    TComponent a(nullptr);
    auto* b = new TComponent(nullptr);
    const TLifeToken tokenOfA = a.LifeToken();
    const TLifeToken tokenOfB = b->LifeToken();
    delete b;
    EXPECT_TRUE(tokenOfA.Alive());
    EXPECT_FALSE(tokenOfB.Alive());

    // The same life for any object that holds one, a component or not; an ended life stays ended.
    TLife life;
    const TLifeToken token = life.Token();
    EXPECT_TRUE(TLifeToken(life).Alive());
    life.End();
    life.End();
    EXPECT_FALSE(token.Alive());
    EXPECT_FALSE(life.Token().Alive());
}

} // namespace
