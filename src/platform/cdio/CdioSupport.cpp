#include "platform/cdio/CdioSupport.h"

#include "platform/FileRead.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace quavelin::cdio {

namespace {

// libcdio's own handler ends the process on an error message; this one drops everything.
void dropMessage(cdio_log_level_t, const char *) { }

bool endsWith(const std::string &text, const char *suffix)
{
    const std::string s(suffix);
    if (text.size() < s.size())
        return false;
    return std::equal(s.rbegin(), s.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

uint64_t bigEndian(const unsigned char *bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Whether an NRG file's footer and the chunks it points at lie inside the file. libcdio 2.1
// trusts the footer's offset and the chunks' lengths, and allocates or reads by them: a file
// that lies about them is not handed to it.
bool nrgChunksFit(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 12)
        return false;
    const uint64_t size = uint64_t(info.st_size);
    const auto readAt = [fd](uint64_t at, unsigned char *into, size_t count) {
        return ::pread(fd, into, count, off_t(at)) == ssize_t(count);
    };
    unsigned char tail[12];
    if (!readAt(size - 12, tail, 12))
        return false;
    uint64_t chunks = 0;
    uint64_t footer = 0;
    if (std::memcmp(tail, "NER5", 4) == 0) {
        chunks = bigEndian(tail + 4, 8);
        footer = size - 12;
    } else if (std::memcmp(tail + 4, "NERO", 4) == 0) {
        chunks = bigEndian(tail + 8, 4);
        footer = size - 8;
    } else {
        return false;
    }
    // The chunks run from their offset to the footer, each an id, a length and its data,
    // until "END!".
    for (uint64_t at = chunks; at < footer;) {
        unsigned char head[8];
        if (footer - at < 8 || !readAt(at, head, 8))
            return false;
        const uint64_t length = bigEndian(head + 4, 4);
        if (length > footer - at - 8)
            return false;
        if (std::memcmp(head, "END!", 4) == 0)
            return true;
        at += 8 + length;
    }
    return false;
}

// libcdio looks for the files a toc names in the current folder, not the toc's own. The toc's
// text with those names made absolute.
std::string withAbsoluteFileNames(const std::string &toc, const std::string &folder)
{
    static const std::regex fileName(R"re(\b(FILE|AUDIOFILE|DATAFILE)(\s+)"([^"]*)")re");
    std::string result;
    auto from = toc.cbegin();
    for (auto match = std::sregex_iterator(toc.begin(), toc.end(), fileName);
         match != std::sregex_iterator(); ++match) {
        const std::string name = (*match)[3];
        result.append(from, (*match)[0].first);
        result += (*match)[1].str() + (*match)[2].str() + '"';
        result += name.empty() || name.front() == '/' ? name : folder + '/' + name;
        result += '"';
        from = (*match)[0].second;
    }
    result.append(from, toc.cend());
    return result;
}

CdIo_t *openToc(const std::string &path)
{
    const FileContents file = readRegularFile(QFile::decodeName(path.c_str()), kSmallTextFileLimit);
    if (!file.ok())
        return nullptr;
    // A toc is text. libcdio's reader misreads a line cut by a NUL byte and can divide by zero
    // on what it then takes for the track's sizes.
    if (file.bytes.contains('\0'))
        return nullptr;
    const std::string text = file.bytes.toStdString();
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/quavelin-XXXXXX.toc"));
    if (!copy.open())
        return nullptr;
    const std::string rewritten = withAbsoluteFileNames(text, folder);
    copy.write(rewritten.data(), qint64(rewritten.size()));
    copy.flush();
    // The handle has opened the files it names by now; the copy can go.
    return cdio_open_cdrdao(QFile::encodeName(copy.fileName()).constData());
}

} // namespace

void ensureLibcdioReady()
{
    static std::once_flag once;
    std::call_once(once, [] {
        cdio_log_set_handler(dropMessage);
        // libcdio's logger asserts when two threads are inside it at once (it guards against
        // recursion with one static flag), and readers, the watcher and the main thread all
        // call libcdio. Only a message below the level it filters on never gets that far.
        cdio_loglevel_default = cdio_log_level_t(CDIO_LOG_ASSERT + 1);
        cdio_init();
    });
}

std::unique_lock<std::mutex> lockForOpening()
{
    static std::mutex opening;
    return std::unique_lock(opening);
}

ImageKind imageKindOf(const std::string &path)
{
    if (endsWith(path, ".cue"))
        return ImageKind::Cue;
    if (endsWith(path, ".toc"))
        return ImageKind::Toc;
    if (endsWith(path, ".nrg"))
        return ImageKind::Nrg;
    return ImageKind::None;
}

CdIo_t *openImage(const std::string &path)
{
    // libcdio opens with a plain fopen, which would wait for ever on a FIFO.
    if (!readRegularFileStart(QFile::decodeName(path.c_str()), 0).ok())
        return nullptr;
    if (imageKindOf(path) == ImageKind::Nrg && !nrgChunksFit(path))
        return nullptr;
    ensureLibcdioReady();
    const std::unique_lock lock = lockForOpening();
    switch (imageKindOf(path)) {
    case ImageKind::Cue:
        return cdio_open_cue(path.c_str());
    case ImageKind::Toc:
        return openToc(path);
    case ImageKind::Nrg:
        return cdio_open_nrg(path.c_str());
    case ImageKind::None:
        break;
    }
    return nullptr;
}

std::optional<DiscToc> readToc(CdIo_t *cdio)
{
    if (!cdio)
        return std::nullopt;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return std::nullopt;
    std::vector<TocTrack> tracks;
    for (int n = first; n < first + count; ++n) {
        const lba_t start = cdio_get_track_lba(cdio, track_t(n));
        if (start == CDIO_INVALID_LBA)
            break;
        tracks.push_back({start, cdio_get_track_format(cdio, track_t(n)) == TRACK_FORMAT_AUDIO});
    }
    const lba_t leadOut = cdio_get_track_lba(cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LBA)
        return std::nullopt;
    return DiscToc::fromTable(std::move(tracks), leadOut);
}

} // namespace quavelin::cdio
