// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "glib_bookmarks.h"

#include <dlfcn.h>

#include <ctime>

namespace {

// GLib's error record, as its documentation describes it.
struct GlibError {
    // GLib fills this record and the code here reads it, so the order and types of the fields must
    // stay as GLib has them.
    unsigned domain;
    int code;
    char* message;
};
// Never defined, as only pointers to it are handed back to GLib.
struct BookmarkFile;

}  // namespace

// The table Get fills by symbol name. dlsym knows nothing of types, so each signature must match
// GLib's by hand; its gboolean is an int here.
struct GlibBookmarks::Functions {
    BookmarkFile* (*fileNew)();
    void (*fileFree)(BookmarkFile*);
    int (*loadFromFile)(BookmarkFile*, const char*, GlibError**);
    int (*getSize)(BookmarkFile*);
    int (*hasItem)(BookmarkFile*, const char*);
    char* (*getMimeType)(BookmarkFile*, const char*, GlibError**);
    int (*getAppInfo)(BookmarkFile*, const char*, const char*, char**, unsigned*, time_t*,
                      GlibError**);
    char* (*filenameToUri)(const char*, const char*, GlibError**);
    void (*free)(void*);
    void (*errorFree)(GlibError*);
};

namespace {

// The type of the pointer comes from the table's field, so a caller names only the symbol. False
// means the library does not have it.
template <typename T>
bool Resolve(void* library, const char* name, T& function) {
    function = reinterpret_cast<T>(dlsym(library, name));
    return function != nullptr;
}

// A bookmark file loaded for one question, freed afterwards.
class Loaded {
  public:
    // The bookmark file is created before loading and stays owned even when loading fails, so
    // callers check ok() before they use get(). The error text is copied out before GLib's record
    // is freed, and a null error means the caller does not want it.
    Loaded(const auto& f, const std::string& file, std::string* error) : f_(f) {
        bookmarks_ = f_.fileNew();
        GlibError* problem = nullptr;
        ok_ = f_.loadFromFile(bookmarks_, file.c_str(), &problem) != 0;
        if (problem) {
            if (error) *error = problem->message ? problem->message : "?";
            f_.errorFree(problem);
        }
    }
    ~Loaded() { f_.fileFree(bookmarks_); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    bool ok() const { return ok_; }
    BookmarkFile* get() const { return bookmarks_; }

  private:
    // Only a reference: the table is the static one in Get, which outlives each Loaded.
    const GlibBookmarks::Functions& f_;
    BookmarkFile* bookmarks_ = nullptr;
    bool ok_ = false;
};

}  // namespace

// The lambda runs once, on the first call, and its result is kept, a null one included. Callers
// can therefore ask as often as they like and skip their GLib checks on null.
const GlibBookmarks* GlibBookmarks::Get() {
    static const GlibBookmarks* instance = []() -> const GlibBookmarks* {
        // Left open on success, because the table keeps pointers into the library.
        void* library = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Static, since the returned object goes on pointing at it after the lambda ends.
        static Functions f;
        bool all = Resolve(library, "g_bookmark_file_new", f.fileNew) &&
                   Resolve(library, "g_bookmark_file_free", f.fileFree) &&
                   Resolve(library, "g_bookmark_file_load_from_file", f.loadFromFile) &&
                   Resolve(library, "g_bookmark_file_get_size", f.getSize) &&
                   Resolve(library, "g_bookmark_file_has_item", f.hasItem) &&
                   Resolve(library, "g_bookmark_file_get_mime_type", f.getMimeType) &&
                   Resolve(library, "g_bookmark_file_get_app_info", f.getAppInfo) &&
                   Resolve(library, "g_filename_to_uri", f.filenameToUri) &&
                   Resolve(library, "g_free", f.free) &&
                   Resolve(library, "g_error_free", f.errorFree);
        // One missing symbol rules out the whole reader, so no method has to test its pointer.
        if (!all) return nullptr;
        static GlibBookmarks bookmarks;
        bookmarks.functions_ = &f;
        return &bookmarks;
    }();
    return instance;
}

bool GlibBookmarks::Load(const std::string& file, std::string& error) const {
    // The temporary lives until ok() has been read, then frees the bookmark file; only the answer
    // and the message remain.
    return Loaded(*functions_, file, &error).ok();
}

int GlibBookmarks::Size(const std::string& file) const {
    Loaded loaded(*functions_, file, nullptr);
    // -1 sets a refused file apart from a valid list with no bookmarks, which gives 0.
    return loaded.ok() ? functions_->getSize(loaded.get()) : -1;
}

bool GlibBookmarks::HasItem(const std::string& file, const std::string& uri) const {
    Loaded loaded(*functions_, file, nullptr);
    // False covers both a refused file and a missing bookmark; Load tells them apart.
    return loaded.ok() && functions_->hasItem(loaded.get(), uri.c_str()) != 0;
}

std::optional<std::string> GlibBookmarks::MimeType(const std::string& file,
                                                   const std::string& uri) const {
    Loaded loaded(*functions_, file, nullptr);
    if (!loaded.ok()) return std::nullopt;
    GlibError* problem = nullptr;
    char* type = functions_->getMimeType(loaded.get(), uri.c_str(), &problem);
    if (problem) functions_->errorFree(problem);
    if (!type) return std::nullopt;
    // GLib hands over ownership of the string, so it is copied and then released with GLib's own
    // free.
    std::string result = type;
    functions_->free(type);
    return result;
}

std::optional<GlibApplicationInfo> GlibBookmarks::ApplicationInfo(
    const std::string& file, const std::string& uri, const std::string& application) const {
    Loaded loaded(*functions_, file, nullptr);
    if (!loaded.ok()) return std::nullopt;
    char* exec = nullptr;
    unsigned count = 0;
    time_t stamp = 0;
    GlibError* problem = nullptr;
    // The three results are written through pointers and count only when the call succeeds; exec
    // is then ours to free.
    bool found = functions_->getAppInfo(loaded.get(), uri.c_str(), application.c_str(), &exec,
                                        &count, &stamp, &problem) != 0;
    if (problem) functions_->errorFree(problem);
    if (!found) return std::nullopt;
    GlibApplicationInfo info;
    if (exec) {
        info.exec = exec;
        functions_->free(exec);
    }
    info.count = count;
    info.stamp = static_cast<long long>(stamp);
    return info;
}

std::optional<std::string> GlibBookmarks::FilenameToUri(const std::string& path) const {
    GlibError* problem = nullptr;
    char* uri = functions_->filenameToUri(path.c_str(), nullptr, &problem);
    if (problem) functions_->errorFree(problem);
    if (!uri) return std::nullopt;
    std::string result = uri;
    functions_->free(uri);
    return result;
}
