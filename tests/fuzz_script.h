// A fuzz input read as a script: each read takes the next bytes, and an input that has run
// out reads as zeros, so every input is a whole script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzScript {
public:
    FuzzScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    uint8_t Byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    uint32_t Word() {
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k) w = (w << 8) | Byte();
        return w;
    }
    float Float() {  // any bit pattern: NaN and infinities included
        const uint32_t bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double Double() {  // any bit pattern
        const uint64_t bits = (uint64_t(Word()) << 32) | Word();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const uint8_t* data_;
    size_t size_;
};
