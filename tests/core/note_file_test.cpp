/*
 * Checks, on strings alone, how a note file is taken apart into a body and its Markdown links and
 * put together again. NoteFile::split lifts the links out in order, and compose writes them back
 * one per line after the body and a blank line. The link builders and attachmentPath are each
 * other's reverse for encoding a target.
 */
#include "features/library/domain/note_file.h"

#include <gtest/gtest.h>

TEST(NoteFile, SplitMovesEveryLinkOutOfTheBody)
{
    const QString file = QStringLiteral("Title\n\n  See [site](https://x.org) now  \n\n"
                                        "![photo](.attachments/a.jpg)\n[clip](.attachments/b%20c.mp4) [x](y)\r\n\n");
    const NoteFileParts parts = NoteFile::split(file);
    // A line that lost a link is trimmed, so the indent before See is gone, while the two spaces
    // around the removed link remain. Lines that held nothing but links disappear.
    EXPECT_EQ(parts.body, QStringLiteral("Title\n\nSee  now"));
    EXPECT_EQ(parts.links, (QStringList{"[site](https://x.org)", "![photo](.attachments/a.jpg)",
                                        "[clip](.attachments/b%20c.mp4)", "[x](y)"}));
    // An unclosed link and one with an empty target aren't links and stay in the body.
    EXPECT_EQ(NoteFile::split(QStringLiteral("no links\n[broken](\n![]()")),
              (NoteFileParts{QStringLiteral("no links\n[broken](\n![]()"), {}}));
}

TEST(NoteFile, ComposeAndSplitRoundTrip)
{
    const QStringList links{NoteFile::imageLink("p", ".attachments/p.png"), NoteFile::videoLink("v", "v.mp4")};
    const struct {
        QString body;
        QStringList links;
        QString file;
    } cases[] = {
        {"Body\n\n  indented\n \t\n", links, "Body\n\n  indented\n\n" + links.join('\n')},
        {"", links, links.join('\n')},
        {"  \n", {}, ""},
        {"Body", {}, "Body"},
    };
    for (const auto &c : cases) {
        const QString file = NoteFile::compose(c.body, c.links);
        EXPECT_EQ(file, c.file);
        // Composing drops trailing blank space from the body, so the body read back equals the
        // composed one, not the input.
        EXPECT_EQ(NoteFile::split(file), (NoteFileParts{NoteFile::compose(c.body, {}), c.links}));
    }
}

TEST(NoteFile, AttachmentPathIsDecodedAndResolvedAgainstTheNoteFolder)
{
    const QString folder = QStringLiteral("/w/notes");
    // Relative targets start at the note's folder and absolute ones ignore it. A percent sign
    // without two hex digits, as in 50%.png, is kept as it stands.
    const struct {
        QString link;
        QString path;
    } cases[] = {
        {"![p](.attachments/my%20photo%20%C3%A9t%C3%A9.jpg)", "/w/notes/.attachments/my photo \u00E9t\u00E9.jpg"},
        {"[v]( ../media/./v%29.mp4 )", "/w/media/v).mp4"},
        {"![p](/abs//x.png)", "/abs/x.png"},
        {"![p](50%.png)", "/w/notes/50%.png"},
        {"no link here", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteFile::attachmentPath(c.link, folder), c.path) << c.link.toStdString();
}

TEST(NoteFile, LinksEncodeTheirTargetAndReadBack)
{
    const QString target = QStringLiteral(".attachments/my photo (1) \u00E9t\u00E9 100%.jpg");
    const QString image = NoteFile::imageLink(QStringLiteral("my [best] photo"), target);
    const QString video = NoteFile::videoLink(QStringLiteral("clip"), target);
    EXPECT_TRUE(image.startsWith(QStringLiteral("![my best photo](.attachments/"))) << image.toStdString();
    EXPECT_TRUE(video.startsWith(QStringLiteral("[clip](.attachments/"))) << video.toStdString();
    for (const QString &link : {image, video}) {
        const QString encoded = link.mid(link.indexOf(u'(') + 1).chopped(1);
        // A bare space or parenthesis could end the target early when the link is parsed again.
        EXPECT_FALSE(encoded.contains(u' ') || encoded.contains(u')') || encoded.contains(u'(')) << link.toStdString();
        EXPECT_EQ(NoteFile::attachmentPath(link, QStringLiteral("/w")), "/w/" + target);
        EXPECT_EQ(NoteFile::split("Body\n\n" + link).links, QStringList{link});
    }
}
