#pragma once
// Makes a use of a destroyed object visible. Right after a handler destroys an object, Take asks the
// allocator for a few blocks of the object's size and fills them with a pattern: the allocator hands
// a block just freed back for the next request of its size, so the object's memory is among them.
// Code that still writes to the object then changes the pattern (Intact answers false), and code that
// reads a pointer from it (a virtual call, a member's buffer) gets the pattern, which is no address
// on x86-64, and faults at once. Without the trap the freed memory keeps the object's old contents
// and such code usually goes unnoticed.
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

class TFreedMemoryTrap {
public:
    static constexpr unsigned char kPattern = 0xA5;
    static constexpr int kBlocksPerSize = 16;

    // Room for every block up front: the trap's own list must not take a freed block itself.
    TFreedMemoryTrap() { blocks_.reserve(kMaxBlocks); }
    ~TFreedMemoryTrap()
    {
        for (const TBlock& block : blocks_)
            ::operator delete(block.Memory);
    }
    TFreedMemoryTrap(const TFreedMemoryTrap&) = delete;
    TFreedMemoryTrap& operator=(const TFreedMemoryTrap&) = delete;

    // Takes back the memory of an object of Size bytes freed just now (call it right after the delete).
    void Take(std::size_t Size)
    {
        for (int i = 0; i < kBlocksPerSize && blocks_.size() < kMaxBlocks; ++i) {
            auto* memory = static_cast<unsigned char*>(::operator new(Size));
            std::memset(memory, kPattern, Size);
            blocks_.push_back(TBlock{memory, Size});
        }
    }
    // Takes back the memory of a T freed just now.
    template <class T>
    void TakeFor()
    {
        Take(sizeof(T));
    }

    // Whether every block still holds the pattern: nothing wrote to the freed objects.
    bool Intact() const
    {
        for (const TBlock& block : blocks_)
            for (std::size_t i = 0; i < block.Size; ++i)
                if (block.Memory[i] != kPattern)
                    return false;
        return true;
    }
    // Whether any block was taken: the trap was sprung at all.
    bool Taken() const { return !blocks_.empty(); }

private:
    static constexpr std::size_t kMaxBlocks = 8 * kBlocksPerSize;
    struct TBlock {
        unsigned char* Memory;
        std::size_t Size;
    };
    std::vector<TBlock> blocks_;
};
