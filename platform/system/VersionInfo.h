#pragma once

#include <QString>

// The version of a program file: the build records the project's version in a section of
// the program file of its own, where this reader finds it again, as a file-version resource
// would be read elsewhere.
namespace VersionInfo {

// The version this program was built as: the project's version ("1.0.5").
QString builtIn();
// The version text that the program file at path records, or an empty text when it records
// none (not a program file, or one built without the record). Raises Exception when the
// file cannot be read.
QString fileVersion(const QString &path);

} // namespace VersionInfo
