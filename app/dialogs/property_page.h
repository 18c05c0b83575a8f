#pragma once

#include <QWidget>

// A page of a property sheet. Its state is read when it is first shown, not when the sheet is
// made; a page that was never shown changes nothing when the sheet is confirmed.
class CPropertyPage : public QWidget {
    Q_OBJECT

  public:
    // Every page is this many dialog units, wider only where its texts need it.
    static constexpr int kWidthUnits = 187;
    static constexpr int kHeightUnits = 108;

    CPropertyPage(QWidget* parent, const QString& title);

    QString Title() const { return title_; }
    bool Created() const { return created_; }
    // The sheet puts the page on view: the first time, the page reads its state.
    void Activate();

    // Leaving the page or confirming the sheet: takes the controls' values and checks them;
    // false (the user told why) keeps the page on view.
    virtual bool OnKillActive() { return true; }
    // The sheet was confirmed: applies the page. False stops the sheet from closing.
    virtual bool OnOK() { return true; }

  protected:
    // The page is shown for the first time: reads its state and fills its controls.
    virtual void OnInitDialog() = 0;

  private:
    QString title_;
    bool created_ = false;
};
