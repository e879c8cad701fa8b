#pragma once
// The filter bar under the contract grid: one criterion, one value, start
// and stop. Every typed or picked value reaches the database as a parameter.
//
// Criteria (ComboBox1's items): 0 none, 1 title, 2 type, 3 status,
// 4 category, 5 number, 6 storage, 7 company, 8 department, 9 clerk,
// 10 partner, 11 contact, 12 costs or revenue, 13 end on, 14 end from,
// 15 end before, 16 due follow-ups.
#include <QDateTime>
#include <QObject>
#include <QStringList>

class DateEditEmpty;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class TDM;

class FilterBar : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QComboBox *criterion = nullptr;   // ComboBox1
        QComboBox *names = nullptr;       // ComboBox2: the names of a key criterion
        QComboBox *keys = nullptr;        // ComboBox3 (hidden): their keys, in the same order
        QComboBox *costs = nullptr;       // ComboBox4: "Kosten" or "Erträge"
        QLineEdit *text = nullptr;        // Edit1
        DateEditEmpty *date = nullptr;    // DateEdit1
        QAbstractButton *start = nullptr; // btn_StartFilter
        QAbstractButton *stop = nullptr;  // btn_StopFilter
    };
    // What the list is filtered by: the items of ComboBox1, in their order
    // (None is the empty first item; -1 is no item at all).
    enum class Criterion : int {
        None,
        TitleStartsWith,
        ContractType,
        Status,
        Category,
        NumberStartsWith,
        StorageLocation,
        Company,
        Department,
        Clerk,
        Partner,
        Contact,
        CostsOrEarnings,
        EndsOn,
        EndsFrom,
        EndsBefore,
        FollowUpsDue,
    };

    FilterBar(const Widgets &widgets, TDM &dm, QObject *parent = nullptr);

    Criterion criterion() const;
    // No criterion chosen.
    void clearCriterion();
    void criterionChanged();
    void start(); // the filter by the chosen criterion
    void stop();  // back to the whole list

    // The bar as after starting the criterion "Wiedervorlagen" whose rows the
    // list already shows (the follow-up check at start).
    void showFollowUpsRunning();
    // The whole list, unfiltered.
    void openFullList();

    // The SQL text of a started criterion, for the back end in use.
    static QStringList filterSql(Criterion criterion);
    static QDateTime endOfDay(const QDate &day);

private:
    void running();
    void idle();

    Widgets m_w;
    TDM &m_dm;
};
