/*
 * Records one use of a file in an XBEL bookmark list by streaming the old XML through a reader
 * into a writer. AddToDesktopRecentFiles gathers the entry's values in a Use, loads the list or
 * starts from an empty skeleton, and lets Rewrite build the new text in memory. The disk is
 * touched only once that has succeeded, so a list that does not parse stays as it was.
 */
#include "ui/desktop_recent_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vorix {
namespace {

const QString kBookmarkNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Times are turned to UTC first, so 14:30:05.250 at UTC+2 is written as 12:30:05.250Z.
QString Stamp(const QDateTime& when) {
  return when.toUTC().toString(Qt::ISODateWithMs);
}

// What the list says about one use of the file by this program.
struct Use {
  // Compared as text with the entries' own href, so it must be encoded the way they are.
  QString href;
  QString mimeType;
  QString application;
  QString exec;
  QString stamp;
};

void WriteApplication(QXmlStreamWriter& out, const Use& use, int count) {
  out.writeStartElement(kBookmarkNamespace, QStringLiteral("application"));
  out.writeAttribute(QStringLiteral("name"), use.application);
  out.writeAttribute(QStringLiteral("exec"), use.exec);
  out.writeAttribute(QStringLiteral("modified"), use.stamp);
  out.writeAttribute(QStringLiteral("count"), QString::number(count));
  out.writeEndElement();
}

// A new entry starts with its three times equal and a single application with count 1.
void WriteBookmark(QXmlStreamWriter& out, const Use& use) {
  out.writeStartElement(QStringLiteral("bookmark"));
  out.writeAttribute(QStringLiteral("href"), use.href);
  out.writeAttribute(QStringLiteral("added"), use.stamp);
  out.writeAttribute(QStringLiteral("modified"), use.stamp);
  out.writeAttribute(QStringLiteral("visited"), use.stamp);
  out.writeStartElement(QStringLiteral("info"));
  out.writeStartElement(QStringLiteral("metadata"));
  out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  out.writeStartElement(kMimeNamespace, QStringLiteral("mime-type"));
  out.writeAttribute(QStringLiteral("type"), use.mimeType);
  out.writeEndElement();
  out.writeStartElement(kBookmarkNamespace, QStringLiteral("applications"));
  WriteApplication(out, use, 1);
  out.writeEndElement();
  out.writeEndElement();
  out.writeEndElement();
  out.writeEndElement();
}

// The start of an element as it was, but for the attributes named, which
// take new values.
void CopyStart(QXmlStreamWriter& out, const QXmlStreamReader& in,
               const std::initializer_list<std::pair<QString, QString>> replaced = {}) {
  // Declared ahead of the element, so that its name and attributes keep their prefixes; for an
  // undeclared namespace the writer would make up a prefix.
  for (const QXmlStreamNamespaceDeclaration& declaration : in.namespaceDeclarations()) {
    out.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
  }
  out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
  // A replacement only takes the place of an attribute that is there; one the element lacks is not
  // added.
  for (const QXmlStreamAttribute& attribute : in.attributes()) {
    bool kept = true;
    for (const auto& [name, value] : replaced) {
      if (attribute.qualifiedName() == name) {
        out.writeAttribute(name, value);
        kept = false;
      }
    }
    if (kept) out.writeAttribute(attribute);
  }
}

// The list copied token by token, with the file's entry updated or added.
bool Rewrite(QXmlStreamReader& in, QXmlStreamWriter& out, const Use& use) {
  // True between the start and the end of the file's bookmark, so that other entries' applications
  // are copied unchanged.
  bool inOurs = false;
  bool ourApplication = false;
  bool written = false;
  while (!in.atEnd()) {
    in.readNext();
    if (in.hasError()) return false;
    if (in.isStartElement()) {
      const QStringView name = in.name();
      if (name == u"bookmark" && in.namespaceUri().isEmpty() &&
          in.attributes().value(QStringLiteral("href")) == use.href) {
        inOurs = true;
        written = true;
        CopyStart(
            out, in,
            {{QStringLiteral("modified"), use.stamp}, {QStringLiteral("visited"), use.stamp}});
        // The start is already written; going on to writeCurrentToken would write it twice.
        continue;
      }
      if (inOurs && name == u"application" && in.namespaceUri() == kBookmarkNamespace &&
          in.attributes().value(QStringLiteral("name")) == use.application) {
        ourApplication = true;
        // A count of 7 becomes 8; one that is not a number reads as 0 and becomes 1.
        const int count = in.attributes().value(QStringLiteral("count")).toInt();
        CopyStart(out, in,
                  {{QStringLiteral("modified"), use.stamp},
                   {QStringLiteral("count"), QString::number(count + 1)}});
        continue;
      }
      CopyStart(out, in);
      continue;
    }
    if (in.isEndElement()) {
      const QStringView name = in.name();
      // The entry exists but this program was not among its applications: it is added after the
      // others, just before their element closes.
      if (inOurs && name == u"applications" && in.namespaceUri() == kBookmarkNamespace &&
          !ourApplication) {
        WriteApplication(out, use, 1);
        ourApplication = true;
      }
      if (inOurs && name == u"bookmark" && in.namespaceUri().isEmpty()) inOurs = false;
      // No entry matched by the end of the root, so the new one goes in last, still inside it.
      if (name == u"xbel" && !written) {
        WriteBookmark(out, use);
        written = true;
      }
    }
    out.writeCurrentToken(in);
  }
  // Well-formed XML that offered no place for the entry also fails, and the caller then writes
  // nothing.
  return !in.hasError() && written;
}

}  // namespace

QString DesktopRecentFilesPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/recently-used.xbel");
}

bool AddToDesktopRecentFiles(const QString& list, const std::filesystem::path& file,
                             const QString& application, const QString& exec,
                             const QDateTime& when) {
  const QString name = QString::fromStdString(file.string());
  const Use use{
      QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()).toString(QUrl::FullyEncoded),
      QMimeDatabase().mimeTypeForFile(name).name(), application, exec, Stamp(when)};
  QByteArray old;
  if (QFile existing(list); existing.exists()) {
    // Starting afresh here would drop the entries of other programs.
    if (!existing.open(QIODevice::ReadOnly)) return false;
    old = existing.readAll();
  } else {
    // The root declares both prefixes, which WriteBookmark's elements then use.
    old = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
        ">\n</xbel>\n");
  }
  QByteArray made;
  {
    QXmlStreamReader in(old);
    QXmlStreamWriter out(&made);
    if (!Rewrite(in, out, use)) return false;
  }
  if (!QDir().mkpath(QFileInfo(list).absolutePath())) return false;
  // Writes go to a temporary file that takes the list's place only at commit.
  QSaveFile saved(list);
  if (!saved.open(QIODevice::WriteOnly)) return false;
  if (saved.write(made) != made.size()) {
    saved.cancelWriting();
    return false;
  }
  return saved.commit();
}

}  // namespace vorix
