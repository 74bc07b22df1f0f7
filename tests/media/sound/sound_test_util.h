// Sound tests render offline: the device counts as open but nothing pulls
// from the mixer except the test.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "media/sound/ds_sound.h"
#include "media/sound/midi_player.h"
#include "media/sound/sound_output.h"
#include "platform/service.h"
#include "tests/support/temp_dir.h"

// MIDI players made from now on play into `synth`, installed through
// Service<IMidiPlayerSynth>; null: the program's own synth again.
class cGivenMidiSynth : public IMidiPlayerSynth {
public:
    void Set(std::shared_ptr<platform::MidiSynth> synth) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_synth = std::move(synth);
    }
    std::shared_ptr<platform::MidiSynth> Synth() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_synth;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<platform::MidiSynth> m_synth;
};

inline void PlayMidiInto(std::shared_ptr<platform::MidiSynth> synth) {
    static cGivenMidiSynth given;
    const bool none = !synth;
    given.Set(std::move(synth));
    if (none) Service<IMidiPlayerSynth>::Restore();
    else Service<IMidiPlayerSynth>::Install(&given);
}

class OfflineSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseSoundDevice();
        platform::ForceAudioDevice(platform::AudioDeviceForce::Offline);
        SoundMixer().SetOutputRate(44100);
        ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    }
    void TearDown() override {
        for (DS_SEDATA& e : m_effects) DS_ReleaseSE(e);
        DS_End();
        CloseSoundDevice();
        platform::ForceAudioDevice(platform::AudioDeviceForce::None);
    }
    // Stereo frames rendered from the mixer.
    static std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        SoundMixer().Render(out.data(), frames);
        return out;
    }
    // Loads a WAV file written into the temporary folder as one effect.
    DS_SEDATA& Load(const std::vector<uint8_t>& wav, int copies, int volume = 0) {
        const std::string name = "e" + std::to_string(m_effects.size()) + ".wav";
        m_dir.WriteFile(name, std::string(wav.begin(), wav.end()));
        m_effects.emplace_back();
        EXPECT_TRUE(DS_LoadSE(m_effects.back(), name.c_str(), copies, volume));
        return m_effects.back();
    }
    testsupport::TempWorkDir m_dir;
    std::deque<DS_SEDATA> m_effects;
};
