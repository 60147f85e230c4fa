/*
 * Computes which elements to delete and which to insert for a shortest edit between two integer
 * sequences. compare trims the common prefix and suffix and marks a one-sided remainder directly.
 * Otherwise it splits the box at a point that middleSnake finds and recurses on both halves. The
 * forward and backward diagonal arrays are shared by every recursion level, and each middleSnake
 * call seeds the diagonals it starts from before reading them.
 */
#include "cms/shortest_edit.h"

#include <climits>

namespace scrib::cms {

namespace {

class ShortestEdit {
public:
    // The searches write a sentinel one past each end of the reachable diagonals, which is why the
    // range is one wider than -|b| to |a| on each side.
    ShortestEdit(std::span<const int> a, std::span<const int> b, std::vector<char>& deleted,
                 std::vector<char>& inserted)
        : a_(a), b_(b), deleted_(deleted), inserted_(inserted),
          // Diagonals run from -(|b| + 1) to |a| + 1.
          diagonals_(a.size() + b.size() + 3), forward_(diagonals_), backward_(diagonals_),
          origin_(static_cast<long>(b.size()) + 1) {}

    void run() { compare(0, static_cast<long>(a_.size()), 0, static_cast<long>(b_.size())); }

private:
    struct Point {
        long x, y;
    };

    long& fd(long diagonal) { return forward_[static_cast<std::size_t>(diagonal + origin_)]; }
    long& bd(long diagonal) { return backward_[static_cast<std::size_t>(diagonal + origin_)]; }

    // Solves a[xoff, xlim) against b[yoff, ylim). Each split halves the number of
    // differences, so the recursion stays shallow.
    void compare(long xoff, long xlim, long yoff, long ylim) {
        while (xoff < xlim && yoff < ylim && a_[xoff] == b_[yoff])
            ++xoff, ++yoff;
        while (xlim > xoff && ylim > yoff && a_[xlim - 1] == b_[ylim - 1])
            --xlim, --ylim;
        // Example: an empty range of a against b [5, 6] marks both elements of b as inserted.
        if (xoff == xlim) {
            for (long y = yoff; y < ylim; ++y)
                inserted_[static_cast<std::size_t>(y)] = 1;
        } else if (yoff == ylim) {
            for (long x = xoff; x < xlim; ++x)
                deleted_[static_cast<std::size_t>(x)] = 1;
        } else {
            const Point middle = middleSnake(xoff, xlim, yoff, ylim);
            compare(xoff, middle.x, yoff, middle.y);
            compare(middle.x, xlim, middle.y, ylim);
        }
    }

    // A point on a shortest path through the middle of the edit graph. Diagonal
    // d holds the points with x - y = d.
    Point middleSnake(long xoff, long xlim, long yoff, long ylim) {
        // The forward search starts at the top-left corner on diagonal fmid and the backward
        // search at the bottom-right on bmid. Their parity difference decides which search tests
        // for overlap. With xoff 0, xlim 3, yoff 0 and ylim 2, fmid is 0 and bmid is 1, an odd
        // difference, so the forward search tests.
        const long dmin = xoff - ylim, dmax = xlim - yoff;
        const long fmid = xoff - yoff, bmid = xlim - ylim;
        const bool odd = ((fmid - bmid) & 1) != 0;
        long fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
        fd(fmid) = xoff;
        bd(bmid) = xlim;
        for (;;) {
            // One more difference forward: extend every reached diagonal.
            if (fmin > dmin)
                fd(--fmin - 1) = -1;
            else
                ++fmin;
            if (fmax < dmax)
                fd(++fmax + 1) = -1;
            else
                --fmax;
            for (long d = fmax; d >= fmin; d -= 2) {
                const long low = fd(d - 1), high = fd(d + 1);
                // Coming from diagonal d-1 is a step right (x+1, a deletion), and coming from d+1
                // is a step down (same x, an insertion). The neighbour that is further along wins.
                long x = low >= high ? low + 1 : high;
                long y = x - d;
                while (x < xlim && y < ylim && a_[x] == b_[y])
                    ++x, ++y;
                fd(d) = x;
                // The searches overlap when the forward x on a diagonal reaches the backward x.
                // The end of the forward snake is then the split point.
                if (odd && bmin <= d && d <= bmax && bd(d) <= x)
                    return {x, y};
            }
            // And one more backward.
            if (bmin > dmin)
                bd(--bmin - 1) = LONG_MAX;
            else
                ++bmin;
            if (bmax < dmax)
                bd(++bmax + 1) = LONG_MAX;
            else
                --bmax;
            for (long d = bmax; d >= bmin; d -= 2) {
                const long low = bd(d - 1), high = bd(d + 1);
                // Going backward, the smaller x is further along: from d+1 the step is left to
                // x-1, and from d-1 it is up with x kept.
                long x = low < high ? low : high - 1;
                long y = x - d;
                while (x > xoff && y > yoff && a_[x - 1] == b_[y - 1])
                    --x, --y;
                bd(d) = x;
                if (!odd && fmin <= d && d <= fmax && x <= fd(d))
                    return {x, y};
            }
        }
    }

    std::span<const int> a_, b_;
    std::vector<char>& deleted_;
    std::vector<char>& inserted_;
    std::size_t diagonals_;
    std::vector<long> forward_, backward_;
    long origin_;
};

} // namespace

void MarkShortestEdit(std::span<const int> a, std::span<const int> b, std::vector<char>& deleted,
                      std::vector<char>& inserted) {
    deleted.assign(a.size(), 0);
    inserted.assign(b.size(), 0);
    ShortestEdit(a, b, deleted, inserted).run();
}

} // namespace scrib::cms
