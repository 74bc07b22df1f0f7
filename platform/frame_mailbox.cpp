/*
 * Triple-buffered frame hand-off. The producer fills the buffer at m_nWrite, and Publish swaps it
 * into the middle slot held in m_nReady. Take swaps the consumer's buffer with the middle one only
 * when kNewBit is set. The low two bits of m_nReady carry a buffer index from 0 to 2.
 */
#include "platform/frame_mailbox.h"

#include <cstring>

namespace platform {

cFrameMailbox::cFrameMailbox() {
    for (auto& b : m_buffers) b.assign(static_cast<size_t>(kWidth) * kHeight, 0);
}

void cFrameMailbox::SetNotify(std::function<void()> notify) {
    m_notify = std::move(notify);
    m_bNotifySet = static_cast<bool>(m_notify);
}

void cFrameMailbox::Put(const uint32_t* pixels, int pitchBytes) {
    uint32_t* dst = m_buffers[m_nWrite].data();
    // When the pitch equals 640 * 4 = 2560 bytes, the rows are contiguous and one copy does it.
    // Any other pitch is copied row by row so the padding is skipped.
    if (pitchBytes == kWidth * 4) {
        std::memcpy(dst, pixels, sizeof(uint32_t) * kWidth * kHeight);
    } else {
        const auto* src = reinterpret_cast<const uint8_t*>(pixels);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(dst + static_cast<size_t>(y) * kWidth, src + static_cast<size_t>(y) * pitchBytes,
                        sizeof(uint32_t) * kWidth);
    }
    Publish();
}

void cFrameMailbox::Publish(uint64_t tag) {
    m_nNewestTag = tag;
    // With m_nWrite = 0 and m_nReady = 2|4, m_nReady becomes 0|4 and the producer moves on to
    // buffer 2. The unshown frame that was in buffer 2 is overwritten next.
    uint32_t prev = m_nReady.exchange(static_cast<uint32_t>(m_nWrite) | kNewBit, std::memory_order_acq_rel);
    m_nWrite = static_cast<int>(prev & 3);
    m_nPut.fetch_add(1, std::memory_order_relaxed);
    // The notify callback runs only if m_bNotified was false. Take clears that flag, so the
    // callback fires at most once for each Take.
    if (m_bNotifySet.load() && !m_bNotified.exchange(true)) m_notify();
}

const uint32_t* cFrameMailbox::Take() {
    // The flag is cleared before looking at the queue. A Publish that lands after this point will
    // then notify again rather than be missed.
    m_bNotified = false;
    if (!(m_nReady.load(std::memory_order_acquire) & kNewBit)) return nullptr;
    // The consumer's old buffer goes into the middle slot without kNewBit, so it is never taken
    // back as a new frame.
    uint32_t prev = m_nReady.exchange(static_cast<uint32_t>(m_nRead), std::memory_order_acq_rel);
    m_nRead = static_cast<int>(prev & 3);
    m_bHasFrame = true;
    return m_buffers[m_nRead].data();
}

const uint32_t* cFrameMailbox::Last() const { return m_bHasFrame ? m_buffers[m_nRead].data() : nullptr; }

cFrameMailbox& FrameMailbox() {
    static cFrameMailbox box;
    return box;
}

}  // namespace platform
