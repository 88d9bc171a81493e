// The C interface (irtemp_c.h): a thin layer over the C++ API. Each call
// checks its arguments, calls the API, and turns an Error into a status and
// the calling thread's message. No exception leaves a call.

#include <irtemp_c.h>
#include <irtemp_version.h>

#include <irtemp/irtemp.hpp>

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "c_interface/utf8_path.h"

struct irtemp_file {
  explicit irtemp_file(irtemp::RadiometricFile f) : file(std::move(f)) {}

  irtemp::RadiometricFile file;  // frame 0, the file as opened
  // Frames 1 ... n-1 of a sequence, made when first used.
  std::vector<std::unique_ptr<irtemp::RadiometricFile>> frames;
  // The values of the last irtemp_set_parameters, for frames made later.
  std::optional<irtemp_parameters> given;
  // What irtemp_picture and irtemp_user_data handed out, kept until close.
  mutable std::optional<std::vector<uint8_t>> picture;
  mutable std::optional<std::optional<std::vector<uint8_t>>> userData;
};

namespace {

using irtemp::ErrorKind;
using irtemp::Outcome;

// The records as docs/c-interface.md gives them to hosts that declare them
// themselves (Delphi, LabVIEW, C#).
static_assert(sizeof(irtemp_parameters) == 24, "six floats");
static_assert(sizeof(irtemp_save_options) == (sizeof(void*) == 8 ? 48 : 28), "the record's documented size");

// The outcomes of the header are the API's own, byte for byte: a frame's
// outcomes are copied as they are.
static_assert(sizeof(Outcome) == sizeof(uint8_t), "one byte per outcome");
static_assert(IRTEMP_MEASURED == static_cast<int>(Outcome::Measured) &&
                  IRTEMP_BELOW_CURVE == static_cast<int>(Outcome::BelowCurve) &&
                  IRTEMP_ABOVE_CURVE == static_cast<int>(Outcome::AboveCurve) &&
                  IRTEMP_NO_OBJECT_TEMPERATURE == static_cast<int>(Outcome::NoObjectTemperature),
              "the header's outcomes are the API's");

// Fixed room, so that the message of a thread needs no destructor when the
// thread ends (the Windows module may be unloaded before its threads end).
constexpr size_t MESSAGE_ROOM = 4096;
thread_local char t_message[MESSAGE_ROOM];

void keepMessage(const char* text, size_t size) {
  size_t n = size < MESSAGE_ROOM - 1 ? size : MESSAGE_ROOM - 1;
  // A cut message ends on a whole UTF-8 character.
  if (n < size) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(t_message, text, n);
  t_message[n] = '\0';
}

irtemp_status fail(irtemp_status status, const std::string& message) {
  keepMessage(message.data(), message.size());
  return status;
}

irtemp_status statusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::None: return IRTEMP_OK;
    case ErrorKind::CannotRead: return IRTEMP_CANNOT_READ;
    case ErrorKind::NotRadiometric: return IRTEMP_NOT_RADIOMETRIC;
    case ErrorKind::Damaged: return IRTEMP_DAMAGED;
    case ErrorKind::InvalidArgument: return IRTEMP_INVALID_ARGUMENT;
    case ErrorKind::ParameterRefused: return IRTEMP_PARAMETER_REFUSED;
    case ErrorKind::NotStorable: return IRTEMP_NOT_STORABLE;
    case ErrorKind::CannotWrite: return IRTEMP_CANNOT_WRITE;
  }
  return IRTEMP_INVALID_ARGUMENT;
}

irtemp_status fail(const irtemp::Error& e) { return fail(statusOf(e.kind), e.message); }

irtemp_status invalid(const std::string& message) { return fail(IRTEMP_INVALID_ARGUMENT, message); }

// Runs body, which returns a status. The API throws nothing but
// std::bad_alloc (and the standard library's std::length_error for a size
// beyond all memory): both become IRTEMP_OUT_OF_MEMORY, with a message that
// needs no memory of its own.
template <typename Body>
irtemp_status guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    static const char message[] = "out of memory";
    keepMessage(message, sizeof message - 1);
    return IRTEMP_OUT_OF_MEMORY;
  }
}

// The six values of the C record over the rest of into.
irtemp::Parameters cParameters(const irtemp_parameters& p, irtemp::Parameters into) {
  into.emissivity = p.emissivity;
  into.distance = p.distance;
  into.ambient = p.ambient;
  into.humidity = p.humidity;
  into.reflected = p.reflected;
  into.offset = p.offset;
  return into;
}

// The object that measures frame i of the file; nullptr (and the message)
// for a frame the file does not hold.
irtemp::RadiometricFile* frameOf(irtemp_file& f, int i, irtemp_status& status) {
  if (i == 0) return &f.file;
  if (i < 0 || i >= f.file.frameCount()) {
    status = fail(f.file.frame(i).error());
    return nullptr;
  }
  if (f.frames.empty()) f.frames.resize(static_cast<size_t>(f.file.frameCount()));
  std::unique_ptr<irtemp::RadiometricFile>& slot = f.frames[static_cast<size_t>(i)];
  if (!slot) {
    irtemp::Result<irtemp::RadiometricFile> made = f.file.frame(i);
    if (!made) {
      status = fail(made.error());
      return nullptr;
    }
    slot.reset(new irtemp::RadiometricFile(std::move(made).value()));
    if (f.given) slot->setParameters(cParameters(*f.given, slot->parameters()));
  }
  return slot.get();
}

// Every irtemp_file is made by new as a changeable object; making a frame
// changes nothing that a caller sees.
const irtemp::RadiometricFile* frameOf(const irtemp_file& f, int i, irtemp_status& status) {
  return frameOf(const_cast<irtemp_file&>(f), i, status);
}

// count AD values into temperatures and, when outcomes is given, their
// outcomes: the API's outcomes are copied out piece by piece, from a buffer
// small enough to stay in the cache.
void convert(irtemp::RadiometricFile& f, const uint16_t* ad, size_t count, float* out, uint8_t* outcomes) {
  if (outcomes == nullptr) {
    f.temperaturesOf(ad, count, out, nullptr);
    return;
  }
  constexpr size_t PIECE = 4096;  // the pieces in which the API converts
  Outcome piece[PIECE];
  for (size_t done = 0; done < count; done += PIECE) {
    const size_t n = count - done < PIECE ? count - done : PIECE;
    f.temperaturesOf(ad + done, n, out + done, piece);
    std::memcpy(outcomes + done, piece, n);
  }
}

irtemp_status checkRoom(const void* out, size_t count, size_t needed) {
  if (out == nullptr) return invalid("no buffer given (NULL)");
  if (count < needed) {
    return invalid("the buffer holds " + std::to_string(count) + " values, the frame has " + std::to_string(needed));
  }
  return IRTEMP_OK;
}

irtemp_status checkValues(const void* in, const void* out, size_t count) {
  if (count > 0 && (in == nullptr || out == nullptr)) return invalid("no values or no buffer given (NULL)");
  return IRTEMP_OK;
}

irtemp_status opened(irtemp::Result<irtemp::RadiometricFile> result, irtemp_file** out) {
  if (!result) return fail(result.error());
  *out = new irtemp_file(std::move(result).value());
  return IRTEMP_OK;
}


irtemp_status handOut(const std::vector<uint8_t>* bytes, const uint8_t** data, size_t* size) {
  *data = bytes != nullptr && !bytes->empty() ? bytes->data() : nullptr;
  *size = bytes != nullptr ? bytes->size() : 0;
  return IRTEMP_OK;
}

// The API's options from the C record; nothing given keeps everything.
irtemp_status saveOptionsOf(irtemp_file& f, const irtemp_save_options* c, irtemp::SaveOptions& options) {
  if (c == nullptr) return IRTEMP_OK;
  if (!c->keep_picture) {
    if (c->picture == nullptr) return invalid("no new picture given (NULL): set keep_picture to keep the file's");
    options.jpeg = std::vector<uint8_t>(c->picture, c->picture + c->picture_size);
  }
  if (!c->keep_user_data) {
    if (c->user_data == nullptr) {
      return invalid("no new user data given (NULL): set keep_user_data to keep the file's");
    }
    options.userData = std::vector<uint8_t>(c->user_data, c->user_data + c->user_data_size);
  }
  if (c->write_parameters) {
    options.parameters = f.file.parameters();
    // The values given apply to every frame; without them each other frame
    // keeps what it stores.
    if (f.given) {
      for (int i = 1; i < f.file.frameCount(); ++i) options.frameParameters[i] = cParameters(*f.given, {});
    }
  }
  return IRTEMP_OK;
}

}  // namespace

extern "C" {

const char* irtemp_status_text(irtemp_status status) {
  if (status == IRTEMP_OK) return "ok";
  if (status == IRTEMP_OUT_OF_MEMORY) return "out of memory";
  for (ErrorKind kind : irtemp::ALL_ERROR_KINDS) {
    if (statusOf(kind) == status) return irtemp::errorKindName(kind);
  }
  return "unknown status";
}

const char* irtemp_error_message(void) { return t_message; }

const char* irtemp_version(void) { return IRTEMP_VERSION_STRING; }

irtemp_status irtemp_open(const char* path, irtemp_file** out) {
  return guarded([&] {
    if (out == nullptr) return invalid("no place for the file given (NULL)");
    *out = nullptr;
    if (path == nullptr) return invalid("no path given (NULL)");
    irtemp::c_interface::NativePath native;
    if (!native.convert(path)) return fail(IRTEMP_CANNOT_READ, "cannot read " + native.failure());
    irtemp::Result<irtemp::RadiometricFile> result = irtemp::RadiometricFile::open(native.path());
    if (!result) {
      irtemp::Error e = result.error();
      // A file that cannot be read is named by the message already; the
      // others are named here, as the message of a host's log needs.
      if (e.kind != ErrorKind::CannotRead) e.message = native.path() + ": " + e.message;
      e.message = native.shown(e.message);
      return fail(e);
    }
    return opened(std::move(result), out);
  });
}

irtemp_status irtemp_open_memory(const void* data, size_t size, irtemp_file** out) {
  return guarded([&] {
    if (out == nullptr) return invalid("no place for the file given (NULL)");
    *out = nullptr;
    if (data == nullptr && size > 0) return invalid("no bytes given (NULL)");
    static const uint8_t none = 0;
    return opened(irtemp::RadiometricFile::fromBytes(data != nullptr ? data : &none, size), out);
  });
}

void irtemp_close(irtemp_file* file) { delete file; }

int irtemp_width(const irtemp_file* file) { return file != nullptr ? file->file.width() : 0; }
int irtemp_height(const irtemp_file* file) { return file != nullptr ? file->file.height() : 0; }
int irtemp_frame_count(const irtemp_file* file) { return file != nullptr ? file->file.frameCount() : 0; }

irtemp_status irtemp_ad_frame(const irtemp_file* file, int frame, uint16_t* out, size_t count) {
  return guarded([&] {
    if (file == nullptr) return invalid("no file given (NULL)");
    irtemp_status status = IRTEMP_OK;
    const irtemp::RadiometricFile* f = frameOf(*file, frame, status);
    if (f == nullptr) return status;
    const std::vector<uint16_t>& ad = f->adFrame();
    if ((status = checkRoom(out, count, ad.size())) != IRTEMP_OK) return status;
    std::memcpy(out, ad.data(), ad.size() * sizeof ad[0]);
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_temperatures(irtemp_file* file, int frame, float* out, uint8_t* outcomes, size_t count) {
  return guarded([&] {
    if (file == nullptr) return invalid("no file given (NULL)");
    irtemp_status status = IRTEMP_OK;
    irtemp::RadiometricFile* f = frameOf(*file, frame, status);
    if (f == nullptr) return status;
    const std::vector<uint16_t>& ad = f->adFrame();
    if ((status = checkRoom(out, count, ad.size())) != IRTEMP_OK) return status;
    convert(*f, ad.data(), ad.size(), out, outcomes);
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_to_temperature(irtemp_file* file, const uint16_t* ad, float* out, uint8_t* outcomes,
                                    size_t count) {
  return guarded([&] {
    if (file == nullptr) return invalid("no file given (NULL)");
    if (irtemp_status status = checkValues(ad, out, count)) return status;
    convert(file->file, ad, count, out, outcomes);
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_to_ad(irtemp_file* file, const float* t, uint16_t* out, size_t count) {
  return guarded([&] {
    if (file == nullptr) return invalid("no file given (NULL)");
    if (irtemp_status status = checkValues(t, out, count)) return status;
    file->file.adsOf(t, count, out, nullptr);
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_get_parameters(const irtemp_file* file, irtemp_parameters* out) {
  return guarded([&] {
    if (file == nullptr || out == nullptr) return invalid("no file or no record given (NULL)");
    const irtemp::Parameters p = file->file.parameters();
    *out = irtemp_parameters{p.emissivity, p.distance, p.ambient, p.humidity, p.reflected, p.offset};
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_set_parameters(irtemp_file* file, const irtemp_parameters* p) {
  return guarded([&] {
    if (file == nullptr || p == nullptr) return invalid("no file or no record given (NULL)");
    // The reserved values are kept as the file has them.
    const irtemp::Parameters wanted = cParameters(*p, file->file.parameters());
    const std::vector<irtemp::Refusal> refused = file->file.setParameters(wanted);
    if (!refused.empty()) return fail(irtemp::refusalError(refused));
    for (std::unique_ptr<irtemp::RadiometricFile>& frame : file->frames) {
      if (frame) frame->setParameters(cParameters(*p, frame->parameters()));
    }
    file->given = *p;
    return IRTEMP_OK;
  });
}

irtemp_status irtemp_picture(const irtemp_file* file, const uint8_t** data, size_t* size) {
  return guarded([&] {
    if (file == nullptr || data == nullptr || size == nullptr) return invalid("no file or no place given (NULL)");
    if (!file->picture) file->picture = file->file.jpeg();
    return handOut(&*file->picture, data, size);
  });
}

irtemp_status irtemp_user_data(const irtemp_file* file, const uint8_t** data, size_t* size) {
  return guarded([&] {
    if (file == nullptr || data == nullptr || size == nullptr) return invalid("no file or no place given (NULL)");
    if (!file->userData) file->userData = file->file.userData();
    return handOut(*file->userData ? &**file->userData : nullptr, data, size);
  });
}

irtemp_status irtemp_save_as(irtemp_file* file, const char* path, const irtemp_save_options* options) {
  return guarded([&] {
    if (file == nullptr || path == nullptr) return invalid("no file or no path given (NULL)");
    irtemp::SaveOptions saveOptions;
    if (irtemp_status status = saveOptionsOf(*file, options, saveOptions)) return status;
    irtemp::c_interface::NativePath native;
    if (!native.convert(path)) return fail(IRTEMP_CANNOT_WRITE, "cannot write " + native.failure());
    irtemp::Error e = file->file.saveAs(native.path(), saveOptions);
    if (!e) return IRTEMP_OK;
    e.message = native.shown(e.message);
    return fail(e);
  });
}

}  // extern "C"
