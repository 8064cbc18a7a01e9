#pragma once

#include <cstdint>
#include <vector>

#include "HeadingCandidates.h"

// Links every candidate to the best successor among the next few: a flow network with one
// node per candidate as predecessor and one as successor, whose maximum flow (a maximum
// matching of predecessors to successors) says which links the chains follow.
class CHeadingFlow {
public:
    enum { kStepShift = 28 };

    // Builds the network for the candidates: a link i -> j for j within window after i when
    // some key of j lies between a key of i and that key plus maxStep.
    void Build(const HeadingCandidates& candidates, int window, int maxStep);

    // Maximum flow by shortest augmenting paths with distance labels and the gap rule.
    void Solve();

    // The successor that candidate i's used link leads to, -1 when none; label gets the
    // link's label (the key of i in the low bits, the key step in the top four).
    int UsedSuccessor(int i, int32_t& label) const;

    int CandidateCount() const { return m_count; }
    int LinkCount() const { return m_linkCount; }

private:
    void AddArc(int from, int to, int32_t label);

    int m_count = 0;
    int m_linkCount = 0;
    int m_nodes = 0;
    std::vector<int32_t> m_head;  // newest arc of each node, -1 when none
    std::vector<int32_t> m_next;  // older arc of the same node
    std::vector<int32_t> m_to;
    std::vector<uint8_t> m_cap;   // residual capacity; an arc and its reverse are 2k and 2k+1
    std::vector<int32_t> m_label; // per arc pair
};
