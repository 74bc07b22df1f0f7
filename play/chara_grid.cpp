#include "play/chara_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "play/chara.h"

namespace {

constexpr int64_t kMaxSquares = 8;  // per axis; a larger box is a candidate everywhere

// The squares a box covers on each axis: false when it is not finite, too
// large for the grid or inverted (such a box is left to the plain test).
bool SquaresOf(const double box[4], double square, int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(box[i]) <= 1e12)) return false;
    if (box[2] < box[0] || box[3] < box[1]) return false;
    x0 = static_cast<int64_t>(std::floor(box[0] / square));
    y0 = static_cast<int64_t>(std::floor(box[1] / square));
    x1 = static_cast<int64_t>(std::floor(box[2] / square));
    y1 = static_cast<int64_t>(std::floor(box[3] / square));
    return x1 - x0 < kMaxSquares && y1 - y0 < kMaxSquares;
}

// The bucket of a square: squares may share one (the candidates are then
// more, never fewer).
uint32_t BucketOf(int64_t x, int64_t y, uint32_t mask) {
    const uint64_t h = (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full);
    return static_cast<uint32_t>(h >> 32) & mask;
}

}  // namespace

void cBoxGrid::Build(const std::vector<Box>& boxes) {
    m_always.clear();
    m_pairs.clear();
    for (uint32_t index = 0; index < boxes.size(); ++index) {
        int64_t x0, y0, x1, y1;
        if (!SquaresOf(boxes[index].data(), m_dSquare, x0, y0, x1, y1)) {
            m_always.push_back(index);
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) m_pairs.push_back({x, y, index});
    }
    // Buckets by counting: each bucket's boxes in the order filed.
    uint32_t buckets = 16;
    while (buckets < m_pairs.size() * 2) buckets *= 2;
    m_mask = buckets - 1;
    m_start.assign(buckets + 1, 0);
    for (Pair& p : m_pairs) {
        p.bucket = BucketOf(p.x, p.y, m_mask);
        ++m_start[p.bucket + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) m_start[b + 1] += m_start[b];
    m_filed.resize(m_pairs.size());
    m_fill.assign(m_start.begin(), m_start.end() - 1);
    for (const Pair& p : m_pairs) m_filed[m_fill[p.bucket]++] = p.index;
}

bool cBoxGrid::Candidates(const double box[4], uint32_t from, std::vector<uint32_t>& out) const {
    out.clear();
    // A box inverted on an axis meets the boxes that cover the span between
    // its two edges (BoxesOverlap): those are the boxes of the squares of
    // the span. A box not finite meets more: it is left to the plain test.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(box[i]) <= 1e12)) return false;
    const double span[4] = {std::min(box[0], box[2]), std::min(box[1], box[3]), std::max(box[0], box[2]),
                            std::max(box[1], box[3])};
    int64_t x0, y0, x1, y1;
    if (!SquaresOf(span, m_dSquare, x0, y0, x1, y1)) return false;
    // Each bucket's boxes are in order: the part from `from` on.
    auto take = [&](const uint32_t* first, const uint32_t* last) {
        out.insert(out.end(), std::lower_bound(first, last, from), last);
    };
    take(m_always.data(), m_always.data() + m_always.size());
    size_t runs = m_always.empty() ? 0 : 1;
    if (!m_start.empty()) {
        for (int64_t x = x0; x <= x1; ++x) {
            for (int64_t y = y0; y <= y1; ++y) {
                const uint32_t b = BucketOf(x, y, m_mask);
                const size_t before = out.size();
                take(m_filed.data() + m_start[b], m_filed.data() + m_start[b + 1]);
                runs += out.size() != before;
            }
        }
    }
    // One run is in order already (a box filed twice in a bucket stands
    // twice in a row); more are merged. Repeats go.
    if (runs > 1) std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

const double* cCharaGrid::BoxOf(const cChara& chara) const {
    return m_which == kContactBox ? chara.m_HitBox1.box : chara.m_HitBox2.box;
}

void cCharaGrid::Build(List& charas) { Build(charas, charas.end()); }

namespace {

// The nodes of the group lists as last filed: the boxes move in every
// sub-step, the lists seldom change, so the nodes are read from here while
// a list's stamp is the one they were taken at.
struct ListNodes {
    const cCharaGrid::List* list = nullptr;
    uint64_t stamp = 0;
    std::vector<cCharaGrid::Node> nodes;
};

const std::vector<cCharaGrid::Node>& NodesOf(cCharaGrid::List& charas) {
    static std::vector<ListNodes> s_lists;
    ListNodes* found = nullptr;
    for (ListNodes& l : s_lists)
        if (l.list == &charas) found = &l;
    if (!found) {
        // Lists made and gone (a test's, a stage's before) give their places up.
        if (s_lists.size() >= 16) s_lists.clear();
        found = &s_lists.emplace_back();
        found->list = &charas;
        found->stamp = charas.Stamp() - 1;
    }
    if (found->stamp != charas.Stamp()) {
        found->stamp = charas.Stamp();
        found->nodes.clear();
        for (auto it = charas.begin(); it != charas.end(); ++it) found->nodes.push_back(it);
    }
    return found->nodes;
}

}  // namespace

uint32_t cCharaGrid::Build(List& charas, Node mark) {
    m_list = &charas;
    m_stamp = charas.Stamp();
    m_moves = g_nHitBoxMoves;
    m_nodes = NodesOf(charas);
    m_boxes.resize(m_nodes.size());
    uint32_t marked = static_cast<uint32_t>(charas.size());
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (i + kAhead < m_nodes.size()) __builtin_prefetch(BoxOf(**m_nodes[i + kAhead]));
        if (m_nodes[i] == mark) marked = static_cast<uint32_t>(i);
        std::memcpy(m_boxes[i].data(), BoxOf(**m_nodes[i]), sizeof(double) * 4);
    }
    m_grid.Build(m_boxes);
    return marked;
}

bool cCharaGrid::Current(const List& charas) const {
    return m_list == &charas && m_stamp == charas.Stamp() && m_moves == g_nHitBoxMoves;
}
