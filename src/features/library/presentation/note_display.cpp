/*
 * Passes the note view's font, line spacing and video test to the helpers the note editor uses,
 * and keeps no state of its own.
 */
#include "note_display.h"

#include "features/library/domain/library_entry.h"
#include "features/library/presentation/note_document.h"


QFont NoteDisplay::font() const
{
    return NoteDocument::font();
}

void NoteDisplay::spaceLines(QQuickTextDocument *document, qreal factor) const
{
    if (document && document->textDocument())
        NoteDocument::setLineHeight(*document->textDocument(), factor);
}

bool NoteDisplay::isVideo(const QString &path) const
{
    return kindForFile(path) == EntryKind::video;
}
