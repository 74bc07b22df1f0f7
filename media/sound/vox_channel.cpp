/*
 * Implements the ogg channel on one stream voice that the mixer creates in the constructor and
 * releases in the destructor. Load reads the whole file, opens it as a Vorbis stream and hands it
 * to that voice. Play, Stop and IsPlaying act on the voice alone. The library check answers
 * through Service<IVoxLibrary>, whose built-in answer is always yes.
 */
#include "media/sound/vox_channel.h"

#include "media/sound/sound_output.h"
#include "platform/fs.h"
#include "platform/service.h"

namespace {
class cBuiltInVox : public IVoxLibrary {
public:
    bool Available() override { return true; }
};
}  // namespace

cVox::cVox() : m_nVoice(SoundMixer().CreateStreamVoice()) {}

cVox::~cVox() { SoundMixer().Release(m_nVoice); }

uint8_t cVox::Load(const char* fileName) {
    // Drops any earlier stream first, so a failed load leaves the voice with no stream.
    Release();
    auto bytes = platform::ReadWholeFile(fileName ? fileName : "");
    if (!bytes) return 0;
    std::shared_ptr<platform::VorbisStream> stream = platform::VorbisStream::Open(std::move(*bytes));
    if (!stream) return 0;
    // The channel keeps its own reference so SetLoop can reach the stream the mixer decodes.
    m_Stream = stream;
    SoundMixer().SetStream(m_nVoice, std::move(stream));
    SetVolume(1.0f);
    return 1;
}

void cVox::Play() { SoundMixer().Play(m_nVoice, false); }

void cVox::Stop() { SoundMixer().Stop(m_nVoice); }

void cVox::Release() {
    SoundMixer().SetStream(m_nVoice, nullptr);
    m_Stream.reset();
}

void cVox::SetLoop(int repeats) {
    if (!m_Stream) return;
    auto lock = SoundMixer().Lock();  // the audio thread reads it while decoding
    m_Stream->SetRepeats(repeats);
}

void cVox::SetVolume(float volume) {
    m_fVolume = volume;
    SoundMixer().SetStreamVolume(m_nVoice, volume);
}

void cVox::Destroy() { delete this; }

bool cVox::IsPlaying() { return SoundMixer().IsPlaying(m_nVoice); }

cVox* CreateVox() { return new cVox(); }

IVoxLibrary& IVoxLibrary::Real() {
    static cBuiltInVox real;
    return real;
}

bool VoxAvailable() { return Service<IVoxLibrary>::Get().Available(); }
