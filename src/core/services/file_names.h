#pragma once

#include <QString>

// Names and kinds of files from their paths alone, for the library and for what core hands to
// the system (sharing).

// The last path component, "/" and "\" both counting as separators.
QString lastPathComponent(const QString &path);
// The extension of the last path component, from its last ".", dot included; may be empty.
QString fileExtension(const QString &path);
// The last path component without fileExtension().
QString fileBaseName(const QString &path);
// The name of a cleaned copy of `originalPath` whose cleaned file is `cleanedPath`: the original's
// base name + "_clean", or sixteen random hexadecimal digits, then the cleaned file's extension.
QString cleanedCopyFileName(const QString &originalPath, const QString &cleanedPath, bool randomName);

// `lowerExtension` as fileExtension() gives it, in lower case.
bool isImageExtension(const QString &lowerExtension);
bool isVideoExtension(const QString &lowerExtension);
bool isAudioExtension(const QString &lowerExtension);
// Documents the cleaner takes besides images and videos (PDF).
bool isCleanableDocument(const QString &path);
// Whether the image decoders draw this file (HEIC, TIFF and SVG thumbnails are not drawn).
bool canRenderThumbnail(const QString &path);

// The check behind every name the library takes from the user or the assistant (create, rename,
// move, duplicate): throws AppError of the fault's kind when Windows would refuse `name` or store
// it under another spelling, so that a workspace stays the same on every system.
void requirePortableName(const QString &name);

// `name` as Windows keeps it, for names the library does not choose (imports); the same text
// when it has no fault.
QString portableName(const QString &name);
