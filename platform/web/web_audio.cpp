// The browser's audio output; see web_audio.h.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "audio/mixer.h"

namespace {

constexpr int MIX_RATE = 48000;
constexpr int BUFFER_FRAMES = 2048;
int16_t mix_buffer[BUFFER_FRAMES * 2];

}  // namespace

// Called by the script processor for each buffer it plays: the next
// BUFFER_FRAMES frames of the mix, interleaved.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* quillet_mix_audio_buffer() {
    mix_audio(nullptr, reinterpret_cast<uint8_t*>(mix_buffer), (int)sizeof mix_buffer);
    return mix_buffer;
}

// clang-format off
// Returns the context's sample rate, or 0 without Web Audio.
EM_JS(int, open_web_audio_context, (int rate, int frames), {
    var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try {
        context = new Context({sampleRate: rate});
    } catch (e) {
        context = new Context();
    }
    var node = context.createScriptProcessor(frames, 0, 2);
    // Mixed frames not yet played, kept between buffers only when resampling.
    var left = new Float32Array(0), right = new Float32Array(0), at = 0;
    function mix() {
        var from = Module._quillet_mix_audio_buffer() >> 1;
        var l = new Float32Array(frames), r = new Float32Array(frames);
        for (var i = 0; i < frames; i++) {
            l[i] = HEAP16[from + 2 * i] / 32768;
            r[i] = HEAP16[from + 2 * i + 1] / 32768;
        }
        return [l, r];
    }
    node.onaudioprocess = function(event) {
        var out = event.outputBuffer;
        var outLeft = out.getChannelData(0), outRight = out.getChannelData(1);
        var n = outLeft.length;
        if (context.sampleRate == rate && n == frames) {
            var mixed = mix();
            outLeft.set(mixed[0]);
            outRight.set(mixed[1]);
            return;
        }
        // The browser gave another rate (or buffer size): read the 48 kHz
        // stream at the ratio of the two rates, linearly between frames.
        var step = rate / context.sampleRate;
        for (var i = 0; i < n; i++) {
            while (at + 1 >= left.length) {
                var next = mix();
                var keep = left.length - Math.floor(at);
                var joinedLeft = new Float32Array(keep + frames), joinedRight = new Float32Array(keep + frames);
                joinedLeft.set(left.subarray(left.length - keep));
                joinedRight.set(right.subarray(right.length - keep));
                joinedLeft.set(next[0], keep);
                joinedRight.set(next[1], keep);
                at -= left.length - keep;
                left = joinedLeft;
                right = joinedRight;
            }
            var k = Math.floor(at), f = at - k;
            outLeft[i] = left[k] + (left[k + 1] - left[k]) * f;
            outRight[i] = right[k] + (right[k + 1] - right[k]) * f;
            at += step;
        }
    };
    node.connect(context.destination);
    Module.quilletAudioContext = context;
    Module.quilletAudioNode = node;
    return context.sampleRate;
});

EM_JS(void, resume_web_audio_context, (), {
    var context = Module.quilletAudioContext;
    if (context && context.state == "suspended") context.resume();
});
// clang-format on

void open_web_audio() {
    int rate = open_web_audio_context(MIX_RATE, BUFFER_FRAMES);
    if (rate == 0) {
        fprintf(stderr, "Failed to open audio: this browser has no Web Audio\n");
        return;
    }
    if (rate != MIX_RATE) printf("Audio: the browser runs at %d Hz; resampling from %d Hz\n", rate, MIX_RATE);
}

void resume_web_audio() {
    resume_web_audio_context();
}
