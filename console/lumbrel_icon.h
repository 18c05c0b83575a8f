#pragma once

#include <QIcon>

// Lumbrel's window icon: a small board with its LCD, drawn at the icon sizes.
QIcon LumbrelIcon();
