// Clear and Cut: each works the whole picture in one frame, between two
// end-of-frame waits, with the wait panel shown.
#include "game/sketch/PixAccess.h"

#include "engine/core/World.h"

#include <algorithm>

void PixAccess::OnClickClear() {
    // A routine that ended without reaching its last step (its object was hidden) counts as none.
    if (!ready_ || world().IsRunning(m_Clear)) return;
    m_Clear = StartCoroutine(ClearJob());
}

void PixAccess::OnClickCut() {
    if (!ready_ || world().IsRunning(m_Cut)) return;
    m_Cut = StartCoroutine(CutJob());
}

engine::Routine PixAccess::ClearJob() {
    ShowWaitPanel(true);
    co_await engine::EndOfFrame{};
    std::fill(buffer.begin(), buffer.end(), kWhite);
    MarkAllChanged();
    co_await engine::EndOfFrame{};
    m_TouchStock.clear();
    ShowWaitPanel(false);
    m_Clear = {};
    m_DrawOn = true;
}

engine::Routine PixAccess::CutJob() {
    ShowWaitPanel(true);
    co_await engine::EndOfFrame{};
    if (m_TouchStock.size() >= 2) DrawLine(m_TouchStock.front(), m_TouchStock.back());
    CutOutside();
    MarkAllChanged();
    m_TouchStock.clear();
    co_await engine::EndOfFrame{};
    m_TouchStock.clear(); // again: points a finger left during the wait frame belong to no outline
    ShowWaitPanel(false);
    m_Cut = {};
    m_DrawOn = true;
}

// Rows, then columns: from each end inward, every texel up to the first outline
// texel (alpha 240) becomes transparent; its colour stays. The columns are
// walked row by row, all at once, so that the pass reads memory in order.
void PixAccess::CutOutside() {
    const int n = size();
    const std::size_t stride = std::size_t(n);
    if (n <= 0 || buffer.size() != stride * stride) return;
    for (int y = 0; y < n; ++y) {
        Color32* row = &buffer[std::size_t(y) * stride];
        int a = n;
        for (int x = 0; x < n; ++x) {
            if (row[x].a == kOutlineAlpha) {
                a = x;
                break;
            }
            row[x].a = 0;
        }
        for (int x = n - 1; x >= a; --x) {
            if (row[x].a == kOutlineAlpha) break;
            row[x].a = 0;
        }
    }
    // stop[x]: where the upward scan of column x stopped (n: not yet, or never).
    std::vector<int> stop(stride, n);
    std::vector<char> open(stride, 1);
    for (int y = 0; y < n; ++y) {
        Color32* row = &buffer[std::size_t(y) * stride];
        for (int x = 0; x < n; ++x) {
            if (!open[std::size_t(x)]) continue;
            if (row[x].a == kOutlineAlpha) {
                stop[std::size_t(x)] = y;
                open[std::size_t(x)] = 0;
            } else {
                row[x].a = 0;
            }
        }
    }
    std::fill(open.begin(), open.end(), 1);
    for (int y = n - 1; y >= 0; --y) {
        Color32* row = &buffer[std::size_t(y) * stride];
        for (int x = 0; x < n; ++x) {
            if (!open[std::size_t(x)] || y < stop[std::size_t(x)]) continue;
            if (row[x].a == kOutlineAlpha)
                open[std::size_t(x)] = 0;
            else
                row[x].a = 0;
        }
    }
}
