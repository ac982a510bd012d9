// The browser's audio output; see web_audio.h.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "audio/mixer.h"
#include "platform/sound_settings.h"

namespace {

// The browser mixes in shorter buffers than the desktop's device: each one
// is a step of the lead, and a short lead keeps sound close to its frame.
constexpr int WEB_BUFFER_FRAMES = 512;
int16_t mix_buffer[WEB_BUFFER_FRAMES * 2];
// The player's, from the page; full volume leaves the mix untouched.
int32_t web_gain = 65536;

}  // namespace

// clang-format off
// Returns the context's sample rate, or 0 without Web Audio. Where the page
// may load an AudioWorklet, the buffers go to audio_output_worklet.js, which
// the audio thread pulls from; elsewhere each is scheduled on the context's
// clock. Until the worklet has loaded (or failed to), nothing is mixed.
EM_JS(int, open_web_audio_context, (int rate), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        context = new Context();
    }
    // Made in the player's first gesture's handler, which resumes it next;
    // a browser that counts an earlier gesture lets it start at once.
    if (navigator.userActivation && navigator.userActivation.hasBeenActive && context.state == "suspended")
        context.resume();
    // Every buffer goes through this one node to the output.
    var output = context.createGain();
    output.connect(context.destination);
    // frame: where the next scheduled buffer starts, in frames of the
    // context's clock. sent, received, played: frames posted to the worklet,
    // and as it last reported, received and played.
    var audio = {context: context, output: output, ready: false, worklet: null, frame: 0,
                 sent: 0, received: 0, played: 0, lead: 0, queued: 0, clock: 0};
    Module.quilletAudio = audio;
    if (!context.audioWorklet || !globalThis.AudioWorkletNode) {
        audio.ready = true;
        return context.sampleRate;
    }
    context.audioWorklet.addModule("audio_output_worklet.js").then(function() {
        var node = new AudioWorkletNode(context, "quillet-output",
                                        {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
        node.port.onmessage = function(event) {
            audio.received = event.data.received;
            audio.played = event.data.played;
        };
        node.connect(output);
        audio.worklet = node;
        audio.ready = true;
    }, function(error) {
        console.warn("Audio: no AudioWorklet (" + error + "); buffers are scheduled on the page's clock");
        audio.ready = true;
    });
    return context.sampleRate;
});

EM_JS(void, suspend_web_audio_context, (), {
    var audio = Module.quilletAudio;
    if (audio && audio.context.state == "running") audio.context.suspend();
});

EM_JS(void, resume_web_audio_context, (), {
    var audio = Module.quilletAudio;
    if (audio && audio.context.state == "suspended") audio.context.resume();
});

// How many buffers to mix now to keep the output lead seconds ahead.
// Never beyond max seconds ahead, whatever lead asks.
EM_JS(int, web_audio_buffers_due, (double lead, double max, int rate, int frames), {
    var audio = Module.quilletAudio;
    if (!audio || !audio.ready || audio.context.state != "running") return 0;
    var now, end;
    if (audio.worklet) {
        // The worklet's own count: what it has played is now, what the page
        // has sent is the end of the queue.
        now = audio.played;
        end = audio.sent;
    } else {
        now = Math.ceil(audio.context.currentTime * rate);
        // After a gap, or with the queue about to run dry (and at the very
        // start), the stream restarts two buffers ahead: the audio thread
        // runs on while these buffers are made, and a buffer whose start has
        // passed plays late, over the next one; a short gap of silence is
        // better.
        if (audio.frame < now + frames) audio.frame = now + 2 * frames;
        end = audio.frame;
    }
    audio.clock = now / rate;  // the clock this frame's lead is measured against
    var wanted = Math.ceil((now + lead * rate - end) / frames);
    var room = Math.floor((now + max * rate - end) / frames);
    var due = Math.max(0, Math.min(wanted, room));
    audio.queued = due;
    audio.lead = (end + due * frames - now) / rate;
    return due;
});

EM_JS(void, web_audio_restart, (), {
    var audio = Module.quilletAudio;
    if (!audio) return;
    audio.frame = 0;
    if (audio.worklet) audio.worklet.port.postMessage("flush");
});

EM_JS(void, web_audio_schedule, (const int16_t* samples, int rate, int frames), {
    var audio = Module.quilletAudio;
    var buffer = audio.worklet ? null : audio.context.createBuffer(2, frames, rate);
    var left = buffer ? buffer.getChannelData(0) : new Float32Array(frames);
    var right = buffer ? buffer.getChannelData(1) : new Float32Array(frames);
    var from = samples >> 1;
    for (var i = 0; i < frames; i++) {
        left[i] = HEAP16[from + 2 * i] / 32768;
        right[i] = HEAP16[from + 2 * i + 1] / 32768;
    }
    if (!buffer) {
        audio.worklet.port.postMessage({left: left, right: right}, [left.buffer, right.buffer]);
        audio.sent += frames;
        return;
    }
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.output);
    // A start time a millionth of a frame past the frame: the browser turns
    // the time back into frames, and a time that came out a hair before its
    // frame would start that buffer a whole frame early.
    source.start((audio.frame + 1e-6) / rate);
    audio.frame += frames;
});
// clang-format on

namespace {

bool audio_opened;

void open_web_audio() {
    int rate = open_web_audio_context(MIX_RATE);
    if (rate == 0) {
        fprintf(stderr, "Failed to open audio: this browser has no Web Audio\n");
        return;
    }
    if (rate != MIX_RATE)
        printf("Audio: the browser mixes at %d Hz and resamples the game's %d Hz\n", rate, MIX_RATE);
}

}  // namespace

void resume_web_audio() {
    if (!audio_opened) {
        audio_opened = true;
        open_web_audio();
    }
    resume_web_audio_context();
}

void pump_web_audio(double frame_seconds) {
    const double buffer_seconds = static_cast<double>(WEB_BUFFER_FRAMES) / MIX_RATE;
    double lead = 2.0 * frame_seconds;
    if (lead < 2.0 * buffer_seconds) lead = 2.0 * buffer_seconds;
    if (lead > MAX_AUDIO_LEAD_SECONDS) lead = MAX_AUDIO_LEAD_SECONDS;
    int due = web_audio_buffers_due(lead, MAX_AUDIO_LEAD_SECONDS, MIX_RATE, WEB_BUFFER_FRAMES);
    for (int i = 0; i < due; ++i) {
        mix_audio(nullptr, reinterpret_cast<uint8_t*>(mix_buffer), static_cast<int>(sizeof mix_buffer));
        apply_sound_gain(mix_buffer, WEB_BUFFER_FRAMES * 2, web_gain);
        web_audio_schedule(mix_buffer, MIX_RATE, WEB_BUFFER_FRAMES);
    }
}

void restart_web_audio() {
    web_audio_restart();
}

void suspend_web_audio() {
    suspend_web_audio_context();
}

void set_web_audio_gain(int32_t gain) {
    web_gain = gain;
}
