#pragma once

#include <QIcon>
#include <QImage>

// Lumbrel's window icon: a small board with its LCD, drawn at the icon sizes.
QIcon LumbrelIcon();
// The same drawing at any square size, for the desktop's icon theme.
QImage LumbrelIconImage(int size);
