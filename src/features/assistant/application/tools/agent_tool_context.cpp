/*
 * Gives the tools their view of the application and turns the paths they receive into absolute
 * ones. A path goes through resolve(), which first settles it as text with resolveLexically() and
 * then has escapingLink() examine the links on disk from a worker; rel() makes the reverse trip
 * for results. The text comparisons rely on cleaned paths with forward slashes, the form
 * rootOrNull() gives the root. Accessors throw a ToolError when the workspace or service they need
 * is absent, and runToolCall hands its message to the model.
 */
#include "features/assistant/application/tools/agent_tool_context.h"

#include "core/services/on_worker.h"
#include "features/assistant/domain/tool_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr Qt::CaseSensitivity pathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

bool isSameOrInside(const QString &root, const QString &path)
{
    if (path.compare(root, pathCase) == 0)
        return true;
    // The slash keeps a sibling out: with root "/work", "/workshop/a" shares the letters but not
    // the prefix "/work/". A root such as "/" or "C:/" already ends with one, and a second would
    // match nothing.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path.startsWith(prefix, pathCase);
}

// The segments of `path` below `root`; `path` is the root or inside it.
QStringList segmentsBelow(const QString &root, const QString &path)
{
    if (path.compare(root, pathCase) == 0)
        return {};
    // With root "/w" and path "/w/a/b", the cut is at 2 + 1 = 3, which leaves "a/b" and the
    // segments a and b.
    return path.mid(root.endsWith(u'/') ? root.size() : root.size() + 1).split(u'/', Qt::SkipEmptyParts);
}

bool isReservedDeviceName(const QString &segment)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9¹²³]|LPT[0-9¹²³]|CONIN\\$|CONOUT\\$)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Windows ignores the extension and trailing spaces: "nul.txt" and "COM1 " are devices too.
    const QString base = segment.section(u'.', 0, 0).trimmed();
    return device.match(base).hasMatch();
}

// "..", and what Windows reads as "." or "..": dots and spaces only.
bool isClimbing(const QString &segment)
{
    // "..." and ". ." match as well as "..", while "a.." does not because of its letter. A lone
    // "." is let through since it stays in place.
    static const QRegularExpression dotsAndSpaces(QStringLiteral("^[. ]+$"));
    return segment != QLatin1String(".") && dotsAndSpaces.match(segment).hasMatch();
}

// A segment that climbs, names the data folder under another spelling (Windows drops trailing
// dots and spaces and ignores case), names a device, or opens an alternate data stream.
bool isForbiddenSegment(const QString &segment)
{
    if (isClimbing(segment))
        return true;
    QString stripped = segment;
    // ".Clipboard. " loses its last space and dot here and is then caught by the comparison, which
    // ignores case. These Windows rules apply on every platform.
    while (!stripped.isEmpty() && (stripped.back() == u'.' || stripped.back() == u' '))
        stripped.chop(1);
    if (stripped.compare(QLatin1String(".clipboard"), Qt::CaseInsensitive) == 0)
        return true;
    for (const QChar c : segment)
        if (c == u':' || c.unicode() < 0x20)
            return true;
    return isReservedDeviceName(segment);
}

QString normalisedRoot(const QString &root)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(root));
}

} // namespace

QString toolDate(const QDateTime &time)
{
    // The text has seconds but no offset: 12:00 UTC read on a machine at UTC+3 ends in
    // "T15:00:00".
    return time.toLocalTime().toString(Qt::ISODate);
}

AgentToolContext::AgentToolContext(LibraryAccess *library, AgentServices services)
    : _library(library), _services(std::move(services))
{
}

bool AgentToolContext::knowsAddress(const QString &) const
{
    // Without an override no address is known, so fetch_web_page asks before reading any valid web
    // address.
    return false;
}

void AgentToolContext::rememberPage(const QString &, const QString &) {}

namespace {

template <typename T>
T &present(T *service)
{
    if (!service)
        throw ToolError(QStringLiteral("Fonction indisponible dans cette version de l'app."));
    return *service;
}

} // namespace

TaskAccess &AgentToolContext::tasks() const
{
    // Called for its exception alone: a missing workspace is reported before a missing service.
    root();
    return present(_services.tasks);
}

LedgerAccess &AgentToolContext::ledger() const
{
    root();
    return present(_services.ledger);
}

FeeAccess &AgentToolContext::fees() const
{
    return present(_services.fees);
}

MetadataCleaning &AgentToolContext::cleaner() const
{
    return present(_services.cleaner);
}

SettingsController &AgentToolContext::settings() const
{
    return present(_services.settings);
}

std::optional<QString> AgentToolContext::rootOrNull() const
{
    // A null library, a library without a root and an empty root all count as no workspace.
    auto root = _library ? _library->root() : std::nullopt;
    if (!root || root->isEmpty())
        return std::nullopt;
    return normalisedRoot(*root);
}

QString AgentToolContext::root() const
{
    if (auto root = rootOrNull())
        return *root;
    throw ToolError(QStringLiteral("Aucun dossier de travail n'est choisi. Demandez à l'utilisateur d'en choisir un "
                                   "(Réglages → Dossier de travail)."));
}

LibraryAccess &AgentToolContext::library() const
{
    // This also guards the dereference below, because root() throws when _library is null.
    root();
    return *_library;
}

QString AgentToolContext::resolveLexically(const QString &root, const QString &path, bool anywhere)
{
    const QString text = path.trimmed().replace(u'\\', u'/');
    if (text.isEmpty() || text == QLatin1String("/") || text == QLatin1String(".") || text == QLatin1String("./"))
        return root;
    // Outside Windows, Qt takes "C:/x" for a relative path. Without this pattern it would be glued
    // below the root and accepted as a workspace file instead of being treated as a place outside
    // it.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    QString result;
    if (QDir::isAbsolutePath(text) || drive.match(text).hasMatch())
        result = QDir::cleanPath(text);
    else
        result = QDir::cleanPath(root + u'/' + (text.startsWith(u'/') ? text.mid(1) : text));
    // A file of the device; one inside the workspace is checked like any other.
    if (anywhere && !isSameOrInside(root, result))
        return result;
    // "/Clients" means the workspace's Clients folder.
    if (!isSameOrInside(root, result) && text.startsWith(u'/'))
        result = QDir::cleanPath(root + u'/' + text.mid(1));
    // With root "/w", "../x" was cleaned to "/x" and stops here, whereas "/x" was already moved to
    // "/w/x" by the step above.
    if (!isSameOrInside(root, result))
        throw ToolError(QStringLiteral("Chemin hors du dossier de travail : ") + path);
    bool forbidden = false;
    // Only segments below the root are checked, so the names in the root's own path do not matter.
    for (const QString &segment : segmentsBelow(root, result))
        forbidden = forbidden || isForbiddenSegment(segment);
    // The text as written counts too: "a/../b" stays inside but still climbs.
    for (const QString &segment : text.split(u'/', Qt::SkipEmptyParts))
        forbidden = forbidden || isClimbing(segment);
    if (forbidden)
        throw ToolError(QStringLiteral("Chemin non autorisé : ") + path);
    return result;
}

std::optional<QString> AgentToolContext::escapingLink(const QString &root, const QString &path)
{
    // The root may itself be reached through a link. Link targets come back as real paths, so they
    // must be compared with the root's real path, or links that stay inside would look as if they
    // left. The result is empty when the root does not exist.
    QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        canonicalRoot = root;
    QString current = root;
    for (const QString &segment : segmentsBelow(root, path)) {
        current = current.endsWith(u'/') ? current + segment : current + u'/' + segment;
        const QFileInfo info(current);
        // Links are tested before exists(), which follows them: a dangling link would otherwise
        // pass for a missing file and end the walk unexamined.
        if (info.isSymLink() || info.isJunction()) {
            // A dangling link could be made to lead anywhere by what a tool writes through it.
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !isSameOrInside(canonicalRoot, target))
                return current;
            // A target inside the workspace can still lie in the data folder, so its real segments
            // go through the same name check.
            for (const QString &inner : segmentsBelow(canonicalRoot, target))
                if (isForbiddenSegment(inner))
                    return current;
        } else if (!info.exists()) {
            // Nothing can exist below a missing segment, so the path of a file yet to be created
            // passes.
            break;
        }
    }
    return std::nullopt;
}

QCoro::Task<QString> AgentToolContext::resolve(QString path, bool anywhere) const
{
    const QString top = root();
    const QString resolved = resolveLexically(top, path, anywhere);
    // The root has no segments to check, and a path outside it gets this far only with `anywhere`.
    if (resolved == top || !isSameOrInside(top, resolved))
        co_return resolved;
    auto checking = onWorker([top, resolved] { return escapingLink(top, resolved); });
    if ((co_await std::move(checking)).take())
        throw ToolError(QStringLiteral("Chemin hors du dossier de travail : ") + path);
    co_return resolved;
}

QString AgentToolContext::rel(const QString &path) const
{
    const auto top = rootOrNull();
    if (!top)
        return path;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // The path is returned exactly as received, not in its cleaned form.
    if (!isSameOrInside(*top, clean))
        return path;
    return segmentsBelow(*top, clean).join(u'/');
}

OrderedJson AgentToolContext::entryJson(const LibraryItem &item) const
{
    OrderedJson json = OrderedJson::object();
    json["path"] = toJsonString(rel(item.path));
    json["name"] = toJsonString(item.displayName);
    json["kind"] = toJsonString(item.kind);
    // Size is left out for folders, and the favorite and tags keys below appear only when set, so
    // a missing key means false or none.
    if (item.kind != QLatin1String("folder"))
        json["size"] = item.size;
    json["modified"] = toJsonString(toolDate(item.modified));
    if (item.favorite)
        json["favorite"] = true;
    if (!item.tags.isEmpty()) {
        OrderedJson tags = OrderedJson::array();
        for (const QString &tag : item.tags)
            tags.push_back(toJsonString(tag));
        json["tags"] = std::move(tags);
    }
    return json;
}
