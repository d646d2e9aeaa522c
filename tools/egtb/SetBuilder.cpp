/*
 * Builds a set of endgame tables in dependency order, several at once within a budget of threads.
 * Plan turns the requested names into a graph of jobs, and Run repeatedly starts the jobs whose
 * needs are done, then waits for a finished one. Each job's thread computes its table and queues
 * the name; joining, writing the file, reporting and freeing memory stay on the thread that called
 * Run. Tables are kept in memory while a waiting or running job needs them, and read back from
 * disk when an earlier run already wrote them.
 */
#include "tools/egtb/SetBuilder.h"

#include "engine/EndgameDB.h"
#include "tools/egtb/Generator.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace egtb {

namespace {

using Clock = std::chrono::steady_clock;

// Done covers both a table made in this run and one found on disk, so a Done table need not be in
// memory.
enum class State { Waiting, Running, Done, Failed };

struct Job {
    std::vector<std::string> Needs; // tables its exits reach
    std::set<std::string> NeededBy; // tables that still need it
    State Now = State::Waiting;
    bool Wanted = false; // its file is to be written
    bool OnDisk = false; // its file is there (and reads back)
    double Work = 0;     // positions to make (0 when read)
    double Priority = 0; // its work and the work of all that waits for it
    int Threads = 0;
    Clock::time_point Started;
    std::unique_ptr<std::thread> Thread;
};

// The rounded value picks the form, so 59.6 gives "1 min 00 s" and not "59.6 s", while 59.4 stays
// "59.4 s".
std::string Duration(double seconds)
{
    char text[32];
    const long s = long(seconds + 0.5);
    if (s >= 60)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

class Builder {
public:
    explicit Builder(const BuildOptions &o) : o_(o) {}
    BuildResult Run();

private:
    void Plan(const std::string &name, bool wanted);
    const Table *Find(const std::string &name);
    bool Load(const std::string &name);
    void Start(const std::string &name, int threads);
    void Finish(const std::string &name);
    void Release(const std::string &name);
    // Walks up the NeededBy links from `name` and adds up the work. `seen` counts a table reached
    // by two paths once: if A is needed by B and C, and both by D, D's work enters A's sum a
    // single time.
    double WorkWaitingFor(const std::string &name)
    {
        std::set<std::string> seen;
        std::vector<std::string> todo{name};
        double work = 0;
        while (!todo.empty()) {
            const std::string n = todo.back();
            todo.pop_back();
            if (!seen.insert(n).second)
                continue;
            work += jobs_[n].Work;
            for (const std::string &user : jobs_[n].NeededBy)
                todo.push_back(user);
        }
        return work;
    }
    void Say(const std::string &line)
    {
        if (o_.Report)
            o_.Report(line);
    }

    // Held by reference, so the options must outlive the Builder.
    const BuildOptions &o_;
    // Touched only by the thread that called Run, hence without lock_. References to its jobs
    // survive later insertions, which Plan relies on while it recurses.
    std::map<std::string, Job> jobs_;
    std::map<std::string, std::unique_ptr<Table>> tables_; // in memory
    std::map<std::string, Table> made_;                    // finished by a thread, not yet taken
    // Guards tables_, made_ and done_, which the job threads share with Run.
    std::mutex lock_;
    std::condition_variable finished_;
    std::vector<std::string> done_; // names finished, not yet handled
    double totalWork_ = 0, doneWork_ = 0;
    int written_ = 0;
    Clock::time_point start_ = Clock::now();
    BuildResult result_;
};

void Builder::Plan(const std::string &name, bool wanted)
{
    // A name met again, as a duplicate or as another table's need, keeps its one job; being wanted
    // once is enough to have it written.
    auto it = jobs_.find(name);
    if (it != jobs_.end()) {
        it->second.Wanted = it->second.Wanted || wanted;
        return;
    }
    Job &job = jobs_[name];
    job.Wanted = wanted;
    job.Needs = Generator::Dependencies(name);
    for (const std::string &need : job.Needs) {
        Plan(need, false);
        jobs_[need].NeededBy.insert(name);
    }
}

// Called from the job threads. The pointer stays valid after the lock is dropped because each
// table has its own allocation and Release spares it while a user is running.
const Table *Builder::Find(const std::string &name)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = tables_.find(name);
    return it == tables_.end() ? nullptr : it->second.get();
}

// A needed table that is only on disk is read into memory.
bool Builder::Load(const std::string &name)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (tables_.count(name))
            return true;
    }
    // Read without the lock, so running jobs can still look up their tables meanwhile. Nothing
    // else can insert the name in between, since tables_ is filled only from Run's thread.
    auto table = std::make_unique<Table>();
    std::string why;
    if (!Generator::Read(name, o_.Folder + name + ".dbc", *table, &why)) {
        Say("egtb: cannot read " + why);
        return false;
    }
    std::lock_guard<std::mutex> hold(lock_);
    tables_[name] = std::move(table);
    return true;
}

void Builder::Start(const std::string &name, int threads)
{
    Job &job = jobs_[name];
    job.Now = State::Running;
    job.Threads = threads;
    job.Started = Clock::now();
    Say("egtb: " + name + " started on " + std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
    job.Thread = std::make_unique<std::thread>([this, name, threads] {
        Workers workers(threads);
        Table table;
        const Generator::Find find = [this](const std::string &other) { return Find(other); };
        const bool ok = Generator::Make(name, find, workers, table);
        std::lock_guard<std::mutex> hold(lock_);
        if (ok)
            made_[name] = std::move(table);
        // Queued on failure too: a name in done_ without an entry in made_ is how Finish learns
        // that the table could not be made.
        done_.push_back(name);
        finished_.notify_all();
    });
}

void Builder::Finish(const std::string &name)
{
    Job &job = jobs_[name];
    // The thread must be joined before its object is destroyed, or the program would terminate.
    job.Thread->join();
    job.Thread.reset();
    std::unique_ptr<Table> table;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = made_.find(name);
        if (it != made_.end()) {
            table = std::make_unique<Table>(std::move(it->second));
            made_.erase(it);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - job.Started).count();
    doneWork_ += job.Work;
    if (!table) {
        job.Now = State::Failed;
        ++result_.Failed;
        Say("egtb: cannot make " + name);
        return;
    }
    std::string what = "made";
    if (job.Wanted) {
        if (Generator::Write(*table, o_.Folder + name + ".dbc")) {
            ++result_.Written;
            what = "written";
        } else {
            // A failed write counts as a failure, but the job still becomes Done below: the table
            // is in memory, so those that need it can go ahead.
            ++result_.Failed;
            what = "made but not written";
        }
    }
    job.Now = State::Done;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    const double share = totalWork_ > 0 ? doneWork_ / totalWork_ : 1;
    std::string line = "egtb: " + name + " " + what + " in " + Duration(seconds) + ", longest win " +
                       std::to_string(table->LongestWin) + "; " + std::to_string(int(share * 100 + 0.5)) +
                       "% of the work done";
    // Assumes the remaining work runs at the average pace so far: 30 s for a share of 0.25 gives
    // 30 / 0.25 * 0.75 = 90 s left.
    if (share > 0 && share < 1)
        line += ", about " + Duration(elapsed / share * (1 - share)) + " left";
    Say(line);
    {
        std::lock_guard<std::mutex> hold(lock_);
        tables_[name] = std::move(table);
    }
    // Must follow the change to Done, since Release would otherwise still see this job as a
    // running user of its needs.
    for (const std::string &need : job.Needs)
        Release(need);
    // A table that no unfinished job uses leaves memory at once.
    Release(name);
}

// Lets a table go once nothing still to be made needs it.
void Builder::Release(const std::string &name)
{
    for (const std::string &user : jobs_[name].NeededBy) {
        const State s = jobs_[user].Now;
        if (s == State::Waiting || s == State::Running)
            return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    tables_.erase(name);
}

BuildResult Builder::Run()
{
    for (const std::string &name : o_.Names)
        Plan(name, true);
    for (auto &[name, job] : jobs_) {
        // A file whose length does not fit its header (cut short by an old
        // run) is made again.
        job.OnDisk = Generator::Whole(name, o_.Folder + name + ".dbc");
        // The file is not read here; Load fetches it if a job that needs it starts.
        if (job.OnDisk) {
            job.Now = State::Done;
            result_.Present += job.Wanted;
        } else {
            job.Work = double(ostrel::EndgameIndexCount(name.c_str()));
            totalWork_ += job.Work;
        }
    }
    if (result_.Present)
        Say("egtb: " + std::to_string(result_.Present) + " of " + std::to_string(o_.Names.size()) +
            " files present in " + o_.Folder);
    // A separate pass, because the sums need the Work of every job to be set.
    for (auto &[name, job] : jobs_)
        job.Priority = WorkWaitingFor(name);
    int running = 0, used = 0;
    for (;;) {
        std::vector<std::string> ready;
        bool waiting = false;
        for (auto &[name, job] : jobs_) {
            if (job.Now != State::Waiting)
                continue;
            waiting = true;
            bool go = true, failed = false;
            for (const std::string &need : job.Needs) {
                const State s = jobs_[need].Now;
                go = go && s == State::Done;
                failed = failed || s == State::Failed;
            }
            // Failure spreads upward, one user at a time, to everything that depends on the failed
            // table.
            if (failed) {
                job.Now = State::Failed;
                ++result_.Failed;
                Say("egtb: cannot make " + name + ": a table it needs failed");
            } else if (go) {
                ready.push_back(name);
            }
        }
        if (!waiting && running == 0)
            break;
        // First what holds up the most work (its own and all that waits for
        // it): the tables others need, then the largest, which is the one
        // split when threads are spare.
        std::sort(ready.begin(), ready.end(), [this](const std::string &a, const std::string &b) {
            return jobs_[a].Priority != jobs_[b].Priority ? jobs_[a].Priority > jobs_[b].Priority : a < b;
        });
        for (std::size_t i = 0; i < ready.size() && used < o_.Jobs; ++i) {
            const std::string &name = ready[i];
            bool loaded = true;
            // Load stands before `&& loaded` so that each need is tried and each unreadable file
            // reported, even after a first failure.
            for (const std::string &need : jobs_[name].Needs)
                loaded = Load(need) && loaded;
            if (!loaded) {
                jobs_[name].Now = State::Failed;
                ++result_.Failed;
                continue;
            }
            // Shares the free threads over the jobs left, rounding up, so earlier jobs get the
            // extra ones. With 8 free and 3 ready: 3, then 3 of the remaining 5, then 2. With 2
            // free and 5 ready, two jobs start on one thread each and the rest wait.
            const int spare = o_.Jobs - used;
            const int left = int(ready.size() - i);
            const int threads = std::max(1, spare / left + (spare % left ? 1 : 0));
            Start(name, threads);
            ++running;
            used += threads;
        }
        if (running == 0) {
            if (ready.empty()) { // nothing can start: what waits cannot be made
                // Also catches a job the scan passed before its need was marked failed in the same
                // round.
                for (auto &[name, job] : jobs_)
                    if (job.Now == State::Waiting) {
                        job.Now = State::Failed;
                        ++result_.Failed;
                    }
            }
            continue;
        }
        std::vector<std::string> finished;
        {
            std::unique_lock<std::mutex> hold(lock_);
            // The condition is tested before sleeping, so a job that finished before this point is
            // not missed.
            finished_.wait(hold, [this] { return !done_.empty(); });
            // Takes the whole batch and lets go of the lock, which Finish has to take itself.
            finished.swap(done_);
        }
        // The threads of the whole batch are handed back before the next round shares them out.
        for (const std::string &name : finished) {
            used -= jobs_[name].Threads;
            --running;
            Finish(name);
        }
    }
    return result_;
}

} // namespace

// Run returns only when no job is running, so no thread outlives the temporary Builder it points
// to.
BuildResult BuildSet(const BuildOptions &options) { return Builder(options).Run(); }

} // namespace egtb
