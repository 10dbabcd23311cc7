// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/shell/recent_documents.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

#include "win/process.h"
#include "win/shell/file_uri.h"
#include "win/shell/list_file.h"
#include "win/shell/xbel_list.h"

namespace {

// Tries of one addition while another program keeps replacing the list
// between our read and our rename.
constexpr int kAttempts = 4;

// Expects a path that holds a slash, which AbsoluteForm and realpath guarantee: "/home/u/list"
// gives "/home/u" and "/list" gives "/" instead of an empty string. Without a slash rfind returns
// npos and the whole text would come back as its own folder.
std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0 and the whole text is the name.
std::string BaseNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The absolute form of `path`: relative paths start at the current folder;
// empty and "." components go, ".." stays (through a link the parent is not
// what the text says).
std::optional<std::string> AbsoluteForm(const std::string& path) {
    // A zero byte would end the path early in the C calls that take it later, so they would act on
    // another file.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::string full = path;
    if (path.front() != '/') {
        // With a null buffer getcwd allocates the result itself, so it is released with free; it
        // fails when, for example, the current folder has been removed.
        std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
        if (!cwd) return std::nullopt;
        full = std::string(cwd.get()) + "/" + path;
    }
    std::string clean;
    std::string::size_type at = 0;
    // Each pass takes the text up to the next slash, so "/a//./b/" yields "a", "", ".", "b" and
    // becomes "/a/b". The last part has no slash after it; next is then the size and at moves past
    // the end, which stops the loop.
    while (at < full.size()) {
        std::string::size_type next = full.find('/', at);
        if (next == std::string::npos) next = full.size();
        std::string part = full.substr(at, next - at);
        if (!part.empty() && part != ".") clean += "/" + part;
        at = next + 1;
    }
    return clean.empty() ? std::string("/") : clean;
}

QString MimeTypeOf(const std::string& absolutePath) {
    struct stat info;
    // Decides the match mode: content can only be examined when the file is there, otherwise the
    // extension alone gives the type.
    bool exists = ::stat(absolutePath.c_str(), &info) == 0;
    QString name = QFile::decodeName(QByteArray::fromStdString(absolutePath));
    return QMimeDatabase()
        .mimeTypeForFile(name, exists ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension)
        .name();
}

// Text we put into the list must stay XML a reader accepts: control
// characters (a name or executable path may hold them) become '?'.
QString XmlSafe(const QString& text) {
    QString safe = text;
    for (QChar& c : safe) {
        char16_t u = c.unicode();
        // Tabs and line breaks fall under 0x20 and are replaced too, although XML permits them.
        if (u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF) c = u'?';
    }
    return safe;
}

QDateTime Now(const RecentDocumentsOptions& options) {
    // Both branches give UTC, which the name of a list kept aside relies on.
    return options.clock ? options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

}  // namespace

RecentDocuments::RecentDocuments(std::string listPath, RecentApplication application,
                                 RecentDocumentsOptions options)
    : listPath_(std::move(listPath)),
      application_(std::move(application)),
      options_(std::move(options)) {}

// Resolves both paths, takes the lock, then reads, composes and replaces the list until a
// replacement succeeds or the tries run out. The status starts as kWriteFailed, so each bare
// return of update below reports that.
RecentUpdate RecentDocuments::Add(const std::string& path) const {
    RecentUpdate update;
    std::optional<std::string> absolute = AbsoluteForm(path);
    std::optional<std::string> uri = absolute ? FileUriFromPath(*absolute) : std::nullopt;
    std::optional<std::string> listFile = AbsoluteForm(listPath_);
    if (!uri || !listFile) {
        update.status = RecentStatus::kBadPath;
        return update;
    }
    // Built once, before the loop, so each retry records the same moment and type.
    RecentEntry entry{*uri, MimeTypeOf(*absolute), XmlSafe(application_.name),
                      XmlSafe(application_.exec), Now(options_)};

    // A list that is a link (kept with other settings, say) is updated where
    // it lives, and the link stays; a dangling link is left alone.
    std::string target = *listFile;
    struct stat linkInfo;
    if (::lstat(target.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        std::unique_ptr<char, decltype(&free)> real(realpath(target.c_str(), nullptr), &free);
        if (!real) {
            update.status = RecentStatus::kListDisabled;
            return update;
        }
        target = real.get();
    }
    // The folder has to exist before the lock, because the lock file is created in it.
    if (!MakeFolders(FolderOf(target))) return update;
    // Named after the resolved target, so writers that reach one list through different links
    // share a lock: "/d/list" is locked by "/d/.list.lock". The lock lasts until Add returns and
    // so covers all the attempts.
    ListLock lock(FolderOf(target) + "/." + BaseNameOf(target) + ".lock", options_.lockPatience);
    if (!lock.valid()) {
        update.status = RecentStatus::kBusy;
        return update;
    }

    // Only kChangedMeanwhile leads to another pass. The list is then read again, so the entries
    // the other program wrote are part of the next composition.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ListFileContent content = ReadListFile(target, options_.maxListBytes);
        if (content.status == ListReadStatus::kNotRegular) {
            update.status = RecentStatus::kListDisabled;
            return update;
        }
        if (content.status == ListReadStatus::kError) {
            update.status = RecentStatus::kListUnreadable;
            return update;
        }

        // A view without a copy: content must outlive old and stay unmodified, which holds as both
        // live for one pass.
        QByteArray old = QByteArray::fromRawData(content.bytes.data(),
                                                 static_cast<qsizetype>(content.bytes.size()));
        // A missing file and an empty one both arrive as empty bytes and start a new list with
        // nothing to keep aside.
        ComposedRecentList composed =
            ComposeRecentList(old, content.status == ListReadStatus::kTooLarge, entry,
                              options_.maxListBytes, options_.limits);
        // Must come before the replacement, whose rename takes the old file's name away. The
        // suffix is the same on each pass, so a second file kept aside gets a number, and
        // keptAsidePath names the latest one.
        if (composed.keepOldAside) {
            std::string suffix =
                ".unreadable-" + entry.when.toString("yyyyMMdd-HHmmss").toStdString();
            if (!KeepFileAside(target, suffix, update.keptAsidePath)) return update;
        }
        // For a missing list the mode is the default 0600, so a new list is readable by its owner
        // only.
        ReplaceStatus replaced = ReplaceListFile(target, composed.bytes.toStdString(), content.mode,
                                                 content.identity, options_.beforeReplace);
        if (replaced == ReplaceStatus::kWriteFailed) return update;
        if (replaced == ReplaceStatus::kReplaced) {
            update.status = composed.change == RecentChange::kAdded ? RecentStatus::kAdded
                                                                    : RecentStatus::kRefreshed;
            return update;
        }
    }
    update.status = RecentStatus::kBusy;
    return update;
}

std::string DefaultRecentListPath() {
    const char* dataHome = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, not resolved.
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/recently-used.xbel";
    std::string home;
    if (const char* fromEnvironment = getenv("HOME"); fromEnvironment != nullptr)
        home = fromEnvironment;
    if (home.empty()) {
        // Backs the strings that entry points to, so the home folder is copied into a std::string
        // while the buffer is alive.
        std::vector<char> buffer(16384);
        passwd entry;
        passwd* found = nullptr;
        // getpwuid_r also returns 0 when the user has no record; only found tells the two apart.
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty() || home.front() != '/') return {};
    return home + "/.local/share/recently-used.xbel";
}

RecentApplication ThisApplication() {
    std::string executable = ExecutableFilePath();
    RecentApplication application;
    application.name = QCoreApplication::applicationName();
    if (application.name.isEmpty() && !executable.empty())
        application.name = QFile::decodeName(QByteArray::fromStdString(BaseNameOf(executable)));
    QString program = QFile::decodeName(QByteArray::fromStdString(executable));
    bool plain = !program.isEmpty();
    // One character outside the plain set is enough to quote the whole program: "/opt/my app/x"
    // becomes '/opt/my app/x' followed by %f. The placeholder stays outside these quotes.
    for (QChar c : program)
        plain = plain && (c.isLetterOrNumber() || QStringLiteral("/._-+").contains(c));
    application.exec = (plain ? program : ShellQuote(program)) + QStringLiteral(" %f");
    return application;
}
