#include "book/BookSession.h"

#include "book/BookMessages.h"
#include "book/Merge.h"

namespace cardix {

BookSession::BookSession(BookHost& host, std::function<BookSettings()> settings, SortContext context)
    : m_host(host), m_settings(std::move(settings)), m_book(std::move(context))
{
}

Answer BookSession::VerifySaving()
{
    if (!m_book.Modified())
        return Answer::No;
    const Answer answer = m_host.AskSaveChanges();
    if (answer != Answer::Yes)
        return answer;
    return Save() ? Answer::Cancel : Answer::Yes;
}

void BookSession::AfterReading(const OpenResult& result)
{
    m_open = result.outcome != OpenOutcome::Closed;
    if (!m_open) {
        m_book.ClearEntries();
        m_book.SetModified(false);
    }
}

OpenResult BookSession::Open(const QString& fileName)
{
    m_book.SetBookFileName(fileName);
    const OpenResult result = OpenCardixBookFile(m_book, fileName, m_host, m_settings());
    AfterReading(result);
    return result;
}

std::optional<Error> BookSession::SaveUnder(const QString& fileName)
{
    auto error = SaveCardixBookFile(m_book, fileName, m_host, m_settings());
    if (error)
        m_host.ShowSaveError(error->message);
    return error;
}

std::optional<Error> BookSession::Save()
{
    if (m_book.BookFileName() == kUntitledBookName)
        return SaveAs();
    return SaveUnder(m_book.BookFileName());
}

std::optional<Error> BookSession::SaveAs()
{
    const QString fileName = m_host.AskSaveFileName(kSaveAsTitle, m_book.BookFileName());
    if (fileName.isEmpty())
        return Error{ErrorCode::Cancelled, {}};
    m_host.LogActivity(msg::SavedLog + QStringLiteral(" \"") + m_book.BookFileName() + QStringLiteral("\" en \"")
                       + fileName + QLatin1Char('"'));
    m_book.SetBookFileName(fileName);
    return SaveUnder(fileName);
}

void BookSession::New()
{
    m_book.NewBook(m_settings().sortOrder);
    m_book.SetModified(false);
    m_open = true;
}

void BookSession::Import(const std::function<void(PhoneBook&)>& build)
{
    build(m_book);
    m_open = true;
}

void BookSession::Close()
{
    m_book.ClearEntries();
    m_book.SetModified(false);
    m_open = false;
}

OpenResult BookSession::Merge(const QString& first, const QString& second, const QString& destination)
{
    const OpenResult result = MergeTwoCardixBookFile(m_book, first, second, destination, m_host, m_settings());
    // A merge that stopped leaves no book open: the first book was already read over the open one.
    AfterReading(result);
    return result;
}

}  // namespace cardix
