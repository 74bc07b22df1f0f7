#include "play/chara_grid.h"

#include <algorithm>
#include <cmath>

#include "play/chara.h"

namespace {

constexpr double kSquare = 128.0;  // dots
constexpr int64_t kMaxSquares = 8;  // per axis; a larger box is a candidate everywhere

// The squares a box covers on each axis: false when it is not finite or too
// large for the grid.
bool SquaresOf(const double box[4], int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(box[i]) || std::fabs(box[i]) > 1e12) return false;
    if (box[2] < box[0] || box[3] < box[1]) return false;  // inverted: left to the plain test
    x0 = static_cast<int64_t>(std::floor(box[0] / kSquare));
    y0 = static_cast<int64_t>(std::floor(box[1] / kSquare));
    x1 = static_cast<int64_t>(std::floor(box[2] / kSquare));
    y1 = static_cast<int64_t>(std::floor(box[3] / kSquare));
    return x1 - x0 < kMaxSquares && y1 - y0 < kMaxSquares;
}

uint64_t SquareKey(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(x) << 32) ^ (static_cast<uint64_t>(y) & 0xFFFFFFFFull);
}

}  // namespace

void cCharaGrid::Build(std::list<cChara*>& charas) {
    m_nodes.clear();
    m_entries.clear();
    m_always.clear();
    for (auto it = charas.begin(); it != charas.end(); ++it) {
        const auto index = static_cast<uint32_t>(m_nodes.size());
        m_nodes.push_back(it);
        int64_t x0, y0, x1, y1;
        if (!SquaresOf((*it)->m_HitBox2.box, x0, y0, x1, y1)) {
            m_always.push_back(index);
            continue;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) m_entries.push_back({SquareKey(x, y), index});
    }
    std::sort(m_entries.begin(), m_entries.end());
}

bool cCharaGrid::Candidates(const double box[4], std::vector<Node>& out) {
    out.clear();
    int64_t x0, y0, x1, y1;
    if (!SquaresOf(box, x0, y0, x1, y1)) return false;
    m_found.assign(m_always.begin(), m_always.end());
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            const uint64_t key = SquareKey(x, y);
            auto at = std::lower_bound(m_entries.begin(), m_entries.end(), Entry{key, 0});
            for (; at != m_entries.end() && at->square == key; ++at) m_found.push_back(at->index);
        }
    }
    std::sort(m_found.begin(), m_found.end());
    m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
    for (uint32_t i : m_found) out.push_back(m_nodes[i]);
    return true;
}
