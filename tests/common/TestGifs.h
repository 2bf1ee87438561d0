// GIF bytes written by hand, so the decoder and the animation are tested on files no encoder
// of ours made: frames of palette indices with their places, delays, disposals and
// transparency.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Classes.h"
#include "platform/Imaging.h"

namespace lectara::test {

// LZW data of palette indices with 2-bit codes: a clear code before every pair of literals
// keeps the code width at 3 bits.
inline std::vector<uint8_t> GifImageData(const std::vector<uint8_t>& indices) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) codes.push_back(4);
    codes.push_back(indices[i]);
  }
  codes.push_back(5);
  std::vector<uint8_t> packed;
  uint32_t buffer = 0;
  int bits = 0;
  for (uint32_t code : codes) {
    buffer |= code << bits;
    bits += 3;
    while (bits >= 8) {
      packed.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) packed.push_back(static_cast<uint8_t>(buffer));
  // Minimum code size, sub-blocks of at most 255 bytes, the terminator.
  std::vector<uint8_t> out;
  out.reserve(packed.size() + packed.size() / 255 + 3);
  out.push_back(2);
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t size = std::min<size_t>(255, packed.size() - at);
    out.push_back(static_cast<uint8_t>(size));
    out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(at),
               packed.begin() + static_cast<ptrdiff_t>(at + size));
  }
  out.push_back(0);
  return out;
}

// The palette of MakeGif: 0 red, 1 green, 2 blue, 3 white.
struct TGifFrame {
  int Left, Top, Width, Height;
  int Delay, Disposal;
  int TransparentIndex;  // -1 none
  std::vector<uint8_t> Indices;
  bool NoControl = false;  // written without a graphic control extension
};

inline std::vector<uint8_t> MakeGif(int screenWidth, int screenHeight,
                                    const std::vector<TGifFrame>& frames) {
  std::vector<uint8_t> gif{'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&](int v) {
    gif.push_back(static_cast<uint8_t>(v));
    gif.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(screenWidth);
  put16(screenHeight);
  gif.insert(gif.end(), {0x81, 0, 0});  // global colour table of 4 entries
  gif.insert(gif.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  for (const TGifFrame& f : frames) {
    const bool transparent = f.TransparentIndex >= 0;
    if (!f.NoControl) {
      gif.insert(gif.end(),
                 {0x21, 0xF9, 4, static_cast<uint8_t>(f.Disposal << 2 | (transparent ? 1 : 0))});
      put16(f.Delay);
      gif.insert(gif.end(), {static_cast<uint8_t>(transparent ? f.TransparentIndex : 0), 0});
    }
    gif.push_back(0x2C);
    put16(f.Left);
    put16(f.Top);
    put16(f.Width);
    put16(f.Height);
    gif.push_back(0);
    const std::vector<uint8_t> data = GifImageData(f.Indices);
    gif.insert(gif.end(), data.begin(), data.end());
  }
  gif.push_back(0x3B);
  return gif;
}

// The GIF picture read from bytes (raises as the picture's reader does for bad ones).
inline std::unique_ptr<TGIFImage> LoadGif(const std::vector<uint8_t>& bytes) {
  auto gif = std::make_unique<TGIFImage>();
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  gif->LoadFromStream(stream);
  return gif;
}

}  // namespace lectara::test
