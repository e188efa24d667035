// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// The bytes of the Qt resource at `path`. One stored uncompressed is read where it lies in the
// program, without a copy, and only the pages that are read get loaded; a compressed one is
// unpacked. A null array when there is no such resource.
QByteArray resourceData(const QString &path);
