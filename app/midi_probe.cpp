#include "app/midi_probe.hpp"

#include <portmidi.h>
#include <rtmidi/RtMidi.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace tonvale {

namespace {

struct Backend {
    RtMidi::Api api;
    const char* name;
};

const std::vector<Backend> BACKENDS = {{RtMidi::LINUX_ALSA, "ALSA"}, {RtMidi::UNIX_JACK, "JACK"}};

// Opens an input client on `api`; throws what RtMidi throws.
void open_input_client(RtMidi::Api api) {
    auto input = std::make_unique<RtMidiIn>(api, "Tonvale probe");
    (void)input->getPortCount();
}

} // namespace

bool probe_midi_input(std::ostream& out) {
    out << "Loading MIDI port layer (RtMidi " << RtMidi::getVersion() << ")..." << std::endl;
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    if (compiled.empty()) {
        out << "MIDI port layer failed: no MIDI API compiled into RtMidi" << std::endl;
        out << "Full traceback: RtMidi::getCompiledApi returned no API" << std::endl;
        return false;
    }
    out << "MIDI port layer loaded" << std::endl;

    out << "Loading RtMidi input binding..." << std::endl;
    std::string errors;
    bool bound = false;
    for (const auto& backend : BACKENDS) {
        try {
            open_input_client(backend.api);
            bound = true;
            break;
        } catch (const std::exception& error) {
            errors += std::string(backend.name) + ": " + error.what() + "; ";
        }
    }
    if (!bound) {
        out << "RtMidi input binding failed: no MIDI API could be opened" << std::endl;
        out << "Full traceback: " << errors << std::endl;
        return false;
    }
    out << "RtMidi input binding loaded" << std::endl;

    for (const auto& backend : BACKENDS) {
        out << "Loading " << backend.name << " backend..." << std::endl;
        try {
            open_input_client(backend.api);
            out << backend.name << " backend loaded" << std::endl;
        } catch (const std::exception& error) {
            out << "Backend import failed: " << error.what() << std::endl;
        }
    }
    out << "MIDI_INPUT_AVAILABLE set to True" << std::endl;
    return true;
}

bool probe_midi_output() {
    if (Pm_Initialize() != pmNoError) {
        return false;
    }
    Pm_Terminate();
    return true;
}

MidiAvailability probe_midi(std::ostream& out) {
    MidiAvailability availability;
    availability.MIDI_INPUT_AVAILABLE = probe_midi_input(out);
    availability.MIDI_OUTPUT_AVAILABLE = probe_midi_output();
    return availability;
}

} // namespace tonvale
