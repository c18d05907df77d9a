#pragma once

#include <QString>

namespace vorix {

// The address shown in small print on the windows.
inline const QString kWebAddress = QStringLiteral("vorix.example.org");

}  // namespace vorix
