// The PPM and PGM writer: the binary form, maximum value 255, the samples in one write.
#include "imaging/ImageFile.h"
#include "imaging/ImageFileSupport.h"

#include <cstdio>

using namespace imagefile;

namespace {

IMAGE_ERROR PreparePnm(bool gray, const uint8_t* buffer, int32_t row, uint32_t flags,
                       unsigned width, unsigned height, WriteSource* source) {
    // Dimensions are rejected here before they are cast to int32_t.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return kImageDataConvert;
    }
    // The natural row is mono for gray and RGB otherwise.
    return source->Prepare(buffer, row, flags, FormatRow(gray ? kNameMono : kNameRgb),
                           static_cast<int32_t>(width), static_cast<int32_t>(height));
}

IMAGE_ERROR WritePnmSamples(FILE* file, bool gray, const uint8_t* samples, unsigned width,
                            unsigned height) {
    // The header is the magic P5 or P6, then the width, height and maximum value 255, each
    // followed by a newline; fprintf returns a negative value only on error.
    if (std::fprintf(file, "P%c%c%u %u%c255%c", gray ? '5' : '6', '\n', width, height, '\n', '\n') <
        0) {
        return kImageFileWrite;
    }
    // Prepare has already limited the natural size, so this product fits; for example, 640 x 480
    // color gives 921600 bytes.
    const size_t size = size_t{width} * height * (gray ? 1 : 3);
    return WriteAll(file, samples, size) ? kImageOk : kImageFileWrite;
}

// The picture in the buffer written to file, or (file nullptr) to path created for it.
IMAGE_ERROR WritePnm(FILE* file, const char* path, bool gray, const uint8_t* buffer, int32_t row,
                     uint32_t flags, unsigned width, unsigned height) {
    WriteSource source;
    if (const IMAGE_ERROR code = PreparePnm(gray, buffer, row, flags, width, height, &source);
        code != kImageOk) {
        return code;
    }
    // The lambda captures source by reference and runs before WritePnm returns.
    const auto write = [&](FILE* out) {
        return WritePnmSamples(out, gray, source.Lines(), width, height);
    };
    if (file == nullptr) {
        return WriteTo(path, write);
    }
    // An open file is emptied (or, for a pipe, written on) before writing, and a failure to empty
    // it reports kImageFileWrite.
    return StartOver(file) ? WriteFlushed(file, write) : kImageFileWrite;
}

} // namespace

// The four entry points differ only in the gray flag and in whether a path or an open file is
// given.
IMAGE_ERROR ImageWritePpm(const char* path, const uint8_t* buffer, int32_t row, uint32_t flags,
                          unsigned width, unsigned height) {
    return WritePnm(nullptr, path, false, buffer, row, flags, width, height);
}

IMAGE_ERROR ImageWritePgm(const char* path, const uint8_t* buffer, int32_t row, uint32_t flags,
                          unsigned width, unsigned height) {
    return WritePnm(nullptr, path, true, buffer, row, flags, width, height);
}

IMAGE_ERROR ImageWritePpmFile(FILE* file, const uint8_t* buffer, int32_t row, uint32_t flags,
                              unsigned width, unsigned height) {
    return WritePnm(file, nullptr, false, buffer, row, flags, width, height);
}

IMAGE_ERROR ImageWritePgmFile(FILE* file, const uint8_t* buffer, int32_t row, uint32_t flags,
                              unsigned width, unsigned height) {
    return WritePnm(file, nullptr, true, buffer, row, flags, width, height);
}
