#pragma once
/// \file
/// Whether an object that raised an event still exists when the handler returns: the one way the
/// library learns it, for components and timers alike.
#include <memory>

namespace zelta {

class TLifeToken;

/// The life of one object, as its tokens see it: alive from construction until End or destruction.
/// An object whose handlers may destroy it holds one and hands out tokens of it. Not copyable: a
/// copy would be a second life of the same object.
class TLife {
public:
    /// A life that has begun: its tokens answer alive until End or the destructor.
    TLife() = default;
    TLife(const TLife&) = delete;
    TLife& operator=(const TLife&) = delete;

    /// A token that watches this life.
    TLifeToken Token() const;
    /// Ends the life now (a destructor that must stop re-entrant code before it frees anything calls
    /// it first); an ended life stays ended.
    void End() { life_.reset(); }

private:
    friend class TLifeToken;
    // What the tokens watch: they hold it weakly, so a token needs nothing of the object to answer.
    std::shared_ptr<const void> life_ = std::make_shared<const char>('\0');
};

/// Tells whether the object it was taken from still exists. An event handler may destroy the object
/// that raised the event: the code that raised it takes a token first, asks it when the handler
/// returns, and touches nothing of the object when the answer is no. The token may outlive the
/// object; copying one allocates nothing.
class TLifeToken {
public:
    /// A token of no object: never alive.
    TLifeToken() = default;
    /// A token of Life (TLife::Token says the same).
    explicit TLifeToken(const TLife& Life) : life_(Life.life_) { }
    /// True until the life it watches has ended.
    bool Alive() const { return !life_.expired(); }

private:
    std::weak_ptr<const void> life_;
};

inline TLifeToken TLife::Token() const
{
    return TLifeToken(*this);
}

} // namespace zelta
