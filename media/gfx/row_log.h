// What an image knows of its own rows while it is watched (the back buffer):
// which part of each row was written since the present last looked, and
// where runs of a row's pixels were copied from, so that the same copy made
// again (a still picture drawn every frame) can leave out what it would not
// change. Every write goes through the image's non-const accessors: the
// plain ones note the whole row they hand out (the row forgets where its
// pixels came from); a writer that knows its span notes only that span.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace gfx {

// A run of n pixels from column x, copied as they are from texel row ty,
// columns tx.. of the image with the given number and version.
struct cRunSource {
    uint64_t image = 0, version = 0;
    int ty = 0, x = 0, n = 0, tx = 0;
    bool blend = false;
    // The same copy, perhaps of other columns.
    bool SameCopy(const cRunSource& o) const {
        return image == o.image && version == o.version && ty == o.ty && blend == o.blend && tx - x == o.tx - o.x;
    }
};

// Pixels a .. b - 1 of a row.
struct cSpan {
    int a, b;
};

class cRowLog {
public:
    static constexpr int kKept = 8;  // runs a row keeps the source of

    bool On() const { return m_bOn; }
    // Watching starts (or, for a new size, starts again) with every row
    // written and no sources.
    void Start(int height, int width) {
        m_bOn = true;
        m_nWidth = width > 0 ? width : 0;
        m_rows.assign(size_t(height > 0 ? height : 0), Row{0, m_nWidth, 0, 0, 0});
        m_kept.assign(m_rows.size() * kKept, Kept{});
    }
    void Note(int y) {
        if (!m_bOn) return;
        Row& r = m_rows[size_t(y)];
        r = Row{0, m_nWidth, 0, 0, 0};
    }
    void NoteAll() {
        if (!m_bOn) return;
        for (Row& r : m_rows) r = Row{0, m_nWidth, 0, 0, 0};
    }
    // Pixels a .. b - 1 of row y were (or may have been) written.
    [[gnu::always_inline]] void NoteSpan(int y, int a, int b) {
        if (!m_bOn || a >= b) return;
        Row& r = m_rows[size_t(y)];
        Widen(r.lo, r.hi, a, b);
        // The kept runs learn of it when they are next looked at (narrow
        // writes, a stage's cells, come by the dozen a row).
        if (r.count) Widen(r.plo, r.phi, a, b);
    }
    // The part of row y written since the present last looked (empty: none);
    // every row of an image that is not watched.
    void Written(int y, int& a, int& b) const {
        if (!m_bOn) {
            a = 0, b = 1 << 30;
            return;
        }
        a = m_rows[size_t(y)].lo, b = m_rows[size_t(y)].hi;
    }
    // The present has looked: nothing counts as written; sources stay.
    void Forget() {
        for (Row& r : m_rows) r.lo = r.hi = 0;
    }

    // The parts of the run `s` whose pixels are not known to be what the
    // copy would make, left to right, into `out` (room for 2 kKept + 1);
    // their count.
    int Uncovered(int y, const cRunSource& s, cSpan* out) {
        const int end = s.x + s.n;
        if (!m_bOn || !m_rows[size_t(y)].count || (Tell(y), !m_rows[size_t(y)].count)) {
            out[0] = cSpan{s.x, end};
            return 1;
        }
        const Row& r = m_rows[size_t(y)];
        cSpan cover[2 * kKept];
        int k = 0;
        auto add = [&](int a, int b) {
            if (a >= b) return;
            int j = k++;  // kept in order of a
            for (; j > 0 && cover[j - 1].a > a; --j) cover[j] = cover[j - 1];
            cover[j] = cSpan{a, b};
        };
        const Kept* kept = KeptOf(y);
        for (int i = 0; i < r.count; ++i) {
            const Kept& o = kept[i];
            if (!o.s.SameCopy(s)) continue;
            const int a = std::max(o.s.x, s.x), b = std::min(o.s.x + o.s.n, end);
            if (o.dlo >= o.dhi) {
                add(a, b);
            } else {
                add(a, std::min(b, o.dlo));
                add(std::max(a, o.dhi), b);
            }
        }
        int n = 0, at = s.x;
        for (int i = 0; i < k; ++i) {
            if (cover[i].a > at) out[n++] = cSpan{at, cover[i].a};
            at = std::max(at, cover[i].b);
        }
        if (at < end) out[n++] = cSpan{at, end};
        return n;
    }
    // The copy `s` was made (`changed`: some pixel took a new value, which
    // also counts as writing its span).
    void Copied(int y, const cRunSource& s, bool changed) {
        if (!m_bOn || s.n <= 0) return;
        Row& r = m_rows[size_t(y)];
        const int end = s.x + s.n;
        Tell(y);
        if (changed) {
            Widen(r.lo, r.hi, s.x, end);
            if (r.count) Damage(y, s.x, end, &s);
        }
        Kept* kept = KeptOf(y);
        // A run of the same copy that it overlaps or touches takes it in.
        for (int i = 0; i < r.count; ++i) {
            Kept& o = kept[i];
            const int oe = o.s.x + o.s.n;
            if (!o.s.SameCopy(s) || o.s.x > end || s.x > oe) continue;
            // What the copy wrote is known again; damage on one side of it stays.
            if (o.dlo < o.dhi) {
                if (s.x <= o.dlo && end >= o.dhi) o.dlo = o.dhi = 0;
                else if (s.x <= o.dlo && end > o.dlo) o.dlo = end;
                else if (end >= o.dhi && s.x < o.dhi) o.dhi = s.x;
            }
            const int a = std::min(o.s.x, s.x);
            o.s.tx += a - o.s.x, o.s.n = std::max(oe, end) - a, o.s.x = a;
            return;
        }
        // A full row lets go of the run kept longest: losing one only costs
        // its copy again.
        if (r.count == kKept) std::move(kept + 1, kept + kKept, kept), --r.count;
        kept[r.count++] = Kept{s, 0, 0};
    }

private:
    struct Row {
        int lo, hi;  // written since the present looked
        int count;   // runs kept
        int plo, phi;  // written since the kept runs were last told (one span)
    };
    // A kept run, and the part of it written since (dlo .. dhi - 1, one
    // span around every such write; none when dlo >= dhi).
    struct Kept {
        cRunSource s;
        int dlo = 0, dhi = 0;
    };
    static void Widen(int& lo, int& hi, int a, int b) {
        if (lo >= hi) lo = a, hi = b;
        else lo = std::min(lo, a), hi = std::max(hi, b);
    }
    // The kept runs of row y learn what was written since they were last told.
    void Tell(int y) {
        Row& r = m_rows[size_t(y)];
        if (r.plo >= r.phi) return;
        const int a = r.plo, b = r.phi;
        r.plo = r.phi = 0;
        if (r.count) Damage(y, a, b, nullptr);
    }
    Kept* KeptOf(int y) { return &m_kept[size_t(y) * kKept]; }
    const Kept* KeptOf(int y) const { return &m_kept[size_t(y) * kKept]; }
    // Kept runs that a .. b - 1 overlaps were written there (but for runs
    // of the copy `except`, whose pixels it made); a run written over
    // whole is let go.
    [[gnu::noinline]] void Damage(int y, int a, int b, const cRunSource* except) {
        Row& r = m_rows[size_t(y)];
        Kept* kept = KeptOf(y);
        for (int i = 0; i < r.count; ++i) {
            Kept& o = kept[i];
            const int oe = o.s.x + o.s.n;
            if (oe <= a || o.s.x >= b || (except && o.s.SameCopy(*except))) continue;
            if (o.dlo >= o.dhi) o.dlo = a, o.dhi = b;
            else o.dlo = std::min(o.dlo, a), o.dhi = std::max(o.dhi, b);
            if (o.dlo <= o.s.x && o.dhi >= oe) kept[i--] = kept[--r.count];
        }
    }

    bool m_bOn = false;
    int m_nWidth = 0;
    std::vector<Row> m_rows;
    std::vector<Kept> m_kept;  // kKept a row, the first `count` used
};

}  // namespace gfx
