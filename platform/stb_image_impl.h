// The one place that compiles stb_image (PNG only); see stb_image_impl.cpp.
#pragma once

// stb_image keeps its failure reason in a global that only failures set, and
// not all of them: clearing it before a decode keeps an older file's reason
// from being reported for this one.
void clear_image_decoder_reason();
