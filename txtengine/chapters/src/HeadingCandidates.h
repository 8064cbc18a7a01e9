#pragma once

#include <cstdint>
#include <vector>

// One candidate heading line, numbered in text order.
struct HeadingCandidate {
    uint32_t start;   // offset of the line in the text
    uint32_t length;  // characters of the line, without its line break
    int score;
    int strength;
    uint32_t keyBegin;  // its keys are keys[keyBegin, keyBegin + keyCount)
    uint32_t keyCount;
};

// The candidates of a run with their keys kept in one pool.
struct HeadingCandidates {
    std::vector<HeadingCandidate> items;
    std::vector<int32_t> keys;

    size_t size() const { return items.size(); }
    const int32_t* KeysOf(size_t i) const { return keys.data() + items[i].keyBegin; }
    uint32_t KeyCount(size_t i) const { return items[i].keyCount; }
    uint32_t End(size_t i) const { return items[i].start + items[i].length; }
};
