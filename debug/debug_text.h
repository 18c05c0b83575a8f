#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QCloseEvent;
class QPainter;
class QWidget;

// What the three debug windows share: their fixed-pitch font, its character cell, the drawing
// of a text line on the cell grid, and hiding instead of closing.

// The debug font: "ＭＳ ゴシック" where the host has it, else IPAGothic (same metrics), else the
// system's fixed-pitch font; 16 pixels high.
QFont CreateDebugFont();

// Width and height of "X" in `font`.
QSize CharacterCell(const QFont& font);

// Draws `text` with its top at y, one character per cell from x = 0, so every column stays on
// the grid whatever the glyphs' own widths are.
void DrawCellText(QPainter& painter, int y, const QString& text, int cellWidth);

// The debug windows outlive a click on their close box: they hide and wait to be shown again.
void HideInsteadOfClosing(QWidget* window, QCloseEvent* event);
