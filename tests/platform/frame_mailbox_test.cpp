/*
 * Checks a one-slot frame hand-off. Put copies a whole frame in, or WriteBuffer and Publish fill
 * one in place. Take gives the newest frame not yet taken, or null. Last gives the frame handed
 * out last. The notify callback fires when a frame arrives and none is waiting. PutCount counts
 * every put.
 */
#include "platform/frame_mailbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {
using platform::cFrameMailbox;
constexpr size_t kPixels = static_cast<size_t>(cFrameMailbox::kWidth) * cFrameMailbox::kHeight;

// Each vector is a temporary that is gone when the Put statement ends, so the later checks pass
// only if Put copies the pixels.
std::vector<uint32_t> Frame(uint32_t v) { return std::vector<uint32_t>(kPixels, v); }
}  // namespace

TEST(FrameMailbox, NewestFrameWinsAndTheLastOneCanBeShownAgain) {
    cFrameMailbox box;
    EXPECT_EQ(box.Take(), nullptr);
    EXPECT_EQ(box.Last(), nullptr);
    // The pitch is in bytes: 640 * 4 is one row of 640 four-byte pixels with no gap.
    box.Put(Frame(1).data(), 640 * 4);
    box.Put(Frame(2).data(), 640 * 4);
    box.Put(Frame(3).data(), 640 * 4);
    const uint32_t* f = box.Take();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f[0], 3u);
    EXPECT_EQ(f[kPixels - 1], 3u);
    // Null means nothing was put since the last Take, while Last still reaches the frame just
    // taken.
    EXPECT_EQ(box.Take(), nullptr);  // nothing new
    EXPECT_EQ(box.Last()[0], 3u);
    box.Put(Frame(4).data(), 640 * 4);
    EXPECT_EQ(box.Take()[0], 4u);
    // Frames 1 and 2 were overwritten before any Take, yet all four puts count.
    EXPECT_EQ(box.PutCount(), 4u);
}

// A producer that names its frames finds the newest one's name and can put
// it again without a copy: counted, but nothing new for the consumer and no
// wake-up. A frame put without a name clears it.
TEST(FrameMailbox, ANamedFrameCanBePutAgainWithoutACopy) {
    cFrameMailbox box;
    int notes = 0;
    box.SetNotify([&] { notes += 1; });
    EXPECT_EQ(box.NewestTag(), 0u);
    std::fill_n(box.WriteBuffer(), kPixels, 5u);
    box.Publish(42);
    EXPECT_EQ(box.NewestTag(), 42u);
    EXPECT_EQ(box.Take()[0], 5u);
    box.PutAgain();
    EXPECT_EQ(box.PutCount(), 2u);
    EXPECT_EQ(box.Take(), nullptr);
    EXPECT_EQ(box.Last()[0], 5u);
    EXPECT_EQ(notes, 1);
    box.Put(Frame(6).data(), 640 * 4);
    // An unnamed Put sets the newest name back to 0, as before any named frame.
    EXPECT_EQ(box.NewestTag(), 0u);
    EXPECT_EQ(box.Take()[0], 6u);
}

TEST(FrameMailbox, CopiesRowsOfAWiderPitch) {
    cFrameMailbox box;
    std::vector<uint32_t> src(static_cast<size_t>(700) * 480, 0xDEAD);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) src[static_cast<size_t>(y) * 700 + x] = static_cast<uint32_t>(y * 1000 + x);
    box.Put(src.data(), 700 * 4);
    const uint32_t* f = box.Take();
    EXPECT_EQ(f[0], 0u);
    EXPECT_EQ(f[639], 639u);
    EXPECT_EQ(f[640], 1000u);
    // Source row 479 starts at 479 * 700 but box row 479 at 479 * 640, so this holds only if each
    // row is copied on its own.
    EXPECT_EQ(f[kPixels - 1], 479u * 1000 + 639);
}

TEST(FrameMailbox, NotifiesOnceUntilTheFrameIsTaken) {
    cFrameMailbox box;
    int notes = 0;
    box.SetNotify([&] { notes += 1; });
    box.Put(Frame(1).data(), 640 * 4);
    box.Put(Frame(2).data(), 640 * 4);
    EXPECT_EQ(notes, 1);
    box.Take();
    box.Put(Frame(3).data(), 640 * 4);
    EXPECT_EQ(notes, 2);
}

TEST(FrameMailbox, ThreadedHandOffNeverTearsOrGoesBack) {
    cFrameMailbox box;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<uint32_t> f(kPixels);
        for (uint32_t v = 1; v <= 300; ++v) {
            std::fill(f.begin(), f.end(), v);
            box.Put(f.data(), 640 * 4);
        }
        done = true;
    });
    uint32_t last = 0;
    int torn = 0, back = 0;
    for (;;) {
        // done is read before Take, so once the producer has finished, one more Take still drains
        // frame 300 before the loop stops.
        bool finished = done.load();
        if (const uint32_t* p = box.Take()) {
            if (p[0] != p[kPixels / 2] || p[0] != p[kPixels - 1]) torn += 1;
            if (p[0] < last) back += 1;
            last = p[0];
        } else if (finished) {
            break;
        }
    }
    producer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(last, 300u);
}
