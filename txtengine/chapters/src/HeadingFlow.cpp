/*
 * Chooses links between candidates as a maximum flow with unit capacities, so that as many links
 * as possible are used while a candidate has at most one successor and one predecessor. A
 * candidate has two nodes, i for its outgoing side and a + i for its incoming side. Build lays the
 * arcs, Solve moves the flow over them, and UsedSuccessor then recognises a used link by its
 * capacity of 0, so they must be called in that order.
 */
#include "HeadingFlow.h"

#include <algorithm>

// An arc and its reverse get the numbers e and e + 1 with e even, so e ^ 1 finds the partner and e
// >> 1 the shared label. New arcs go to the front of a node's list, so the order of the calls can
// affect which of several equally large sets of links is found.
void CHeadingFlow::AddArc(int from, int to, int32_t label) {
    const int32_t e = static_cast<int32_t>(m_to.size());
    m_to.push_back(to);
    m_cap.push_back(1);
    m_next.push_back(m_head[from]);
    m_head[from] = e;
    m_to.push_back(from);
    m_cap.push_back(0);
    m_next.push_back(m_head[to]);
    m_head[to] = e + 1;
    m_label.push_back(label);
}

void CHeadingFlow::Build(const HeadingCandidates& candidates, int window, int maxStep) {
    const int a = static_cast<int>(candidates.size());
    m_count = a;
    m_linkCount = 0;
    m_nodes = 2 * a + 2;
    m_head.assign(m_nodes, -1);
    m_next.clear();
    m_to.clear();
    m_cap.clear();
    m_label.clear();
    const size_t pairs = static_cast<size_t>(a) * (std::min(std::max(window, 0), 4) + 2);
    m_next.reserve(2 * pairs);
    m_to.reserve(2 * pairs);
    m_cap.reserve(2 * pairs);
    m_label.reserve(pairs);

    for (int i = 0; i < a; ++i) {
        const int32_t* keysI = candidates.KeysOf(i);
        const uint32_t countI = candidates.KeyCount(i);
        for (int j = i + 1; j < a && j - i <= window; ++j) {
            const int32_t* keysJ = candidates.KeysOf(j);
            const uint32_t countJ = candidates.KeyCount(j);
            bool linked = false;
            for (uint32_t x = 0; x < countI && !linked; ++x) {
                const int64_t ki = keysI[x];
                for (uint32_t y = 0; y < countJ; ++y) {
                    const int64_t kj = keysJ[y];
                    // The first fitting key pair makes the link. With maxStep 1, keys 12 and 13
                    // link with step 1, and 12 and 12 with step 0; 12 and 14 do not link, nor do
                    // 13 and 12.
                    if (ki <= kj && kj <= ki + maxStep) {
                        const uint32_t label = static_cast<uint32_t>(ki) +
                                               (static_cast<uint32_t>(kj - ki) << kStepShift);
                        AddArc(i, a + j, static_cast<int32_t>(label));
                        ++m_linkCount;
                        linked = true;
                        break;
                    }
                }
            }
        }
    }
    const int source = 2 * a;
    const int sink = 2 * a + 1;
    for (int i = 0; i < a; ++i) {
        // These arcs of capacity 1 are what limits a candidate to one successor and one
        // predecessor.
        AddArc(source, i, 0);
        AddArc(a + i, sink, 0);
    }
}

void CHeadingFlow::Solve() {
    const int n = m_nodes;
    if (n <= 2) return;
    const int source = n - 2;
    const int sink = n - 1;

    // Distance labels: breadth-first from the sink over arcs with residual capacity.
    std::vector<int32_t> dist(n, n);
    std::vector<int32_t> queue(n);
    int qHead = 0;
    int qTail = 0;
    dist[sink] = 0;
    queue[qTail++] = sink;
    while (qHead < qTail) {
        const int v = queue[qHead++];
        for (int32_t e = m_head[v]; e != -1; e = m_next[e]) {
            const int u = m_to[e];
            // e leads from v to u, so the arc that must have room is its reverse, from u to v.
            if (dist[u] == n && m_cap[e ^ 1] > 0) {
                dist[u] = dist[v] + 1;
                queue[qTail++] = u;
            }
        }
    }

    std::vector<int32_t> count(n + 1, 0);
    for (int v = 0; v < n; ++v) ++count[dist[v]];
    std::vector<int32_t> current(m_head);
    std::vector<int32_t> pred(n, -1);

    int u = source;
    while (dist[source] < n) {
        if (u == sink) {
            // Starts above the capacities, which are 0 or 1 here, so one unit moves along the
            // path.
            uint8_t delta = 0xFF;
            for (int x = source; x != sink; x = m_to[current[x]]) delta = std::min(delta, m_cap[current[x]]);
            for (int x = source; x != sink; x = m_to[current[x]]) {
                m_cap[current[x]] -= delta;
                m_cap[current[x] ^ 1] += delta;
            }
            u = source;
            continue;
        }
        int32_t e = current[u];
        while (e != -1 && !(m_cap[e] > 0 && dist[u] == dist[m_to[e]] + 1)) e = m_next[e];
        if (e != -1) {
            current[u] = e;
            pred[m_to[e]] = u;
            u = m_to[e];
            continue;
        }
        // Dead end: u moves to one more than its nearest neighbour with room, or to n if there is
        // none. Its arcs are then tried again from the first, and the search steps back to the
        // node before.
        int lowest = n - 1;
        for (int32_t f = m_head[u]; f != -1; f = m_next[f]) {
            if (m_cap[f] > 0) lowest = std::min(lowest, dist[m_to[f]]);
        }
        if (--count[dist[u]] == 0) break;  // gap: no augmenting path is left
        dist[u] = lowest + 1;
        ++count[dist[u]];
        current[u] = m_head[u];
        if (u != source) u = pred[u];
    }
}

int CHeadingFlow::UsedSuccessor(int i, int32_t& label) const {
    const int a = m_count;
    for (int32_t e = m_head[i]; e != -1; e = m_next[e]) {
        const int to = m_to[e];
        // The list of i also holds the reverse arc to the source, node 2a, which the range test
        // leaves out. When no link is used, label stays untouched.
        if (to >= a && to < 2 * a && m_cap[e] == 0) {
            label = m_label[e >> 1];
            return to - a;
        }
    }
    return -1;
}
