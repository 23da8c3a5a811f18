// SPDX-License-Identifier: MIT
// An alert every 10 s on the real clock, which is then set by the given number of seconds through libfaketime's
// offset file (FAKETIME_TIMESTAMP_FILE, read afresh on every call): the alert must sound again within seconds,
// not at the old reading's next time. Prints how long it took; exits 1 when it did not sound within 30 s.
#include "AlertItem.h"
#include "AlertScheduler.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "TimerService.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace Chimora;
using namespace std::chrono;

int main(int argc, char** argv)
{
    const char* offsetFile = std::getenv("FAKETIME_TIMESTAMP_FILE");
    if (!offsetFile || argc < 2) {
        std::fprintf(stderr, "Usage: FAKETIME_TIMESTAMP_FILE=file LD_PRELOAD=libfaketimeMT.so.1 %s seconds\n", argv[0]);
        return 2;
    }
    const long step = std::strtol(argv[1], nullptr, 10);

    std::mutex mutex;
    std::condition_variable sounded;
    std::vector<steady_clock::time_point> sounds;
    const auto soundAfter = [&](steady_clock::time_point after, seconds within) {
        std::unique_lock lock(mutex);
        return sounded.wait_for(lock, within, [&] { return !sounds.empty() && sounds.back() > after; });
    };

    bool ok = false;
    TimerService service(2);
    {
        AlertScheduler scheduler(service);
        auto alert = std::make_shared<AlertItem>();
        alert->SetTitle("Every 10 s");
        alert->SetIsEnabled(true);
        alert->SetAlertInterval(10); // a whole-day window from midnight
        for (int day = 0; day < 7; ++day)
            alert->GetDay(day).SetIsEnabled(true);
        alert->AlertPlayed.Subscribe([&](AlertItem&, const std::string&) {
            std::lock_guard lock(mutex);
            sounds.push_back(steady_clock::now());
            sounded.notify_all();
        });
        DateTimeUtils::GenerateAlertTimes(*alert);
        scheduler.Insert(0, alert);
        scheduler.Arm(*alert);
        scheduler.InitLiveUpdatingTimer();

        if (!soundAfter(steady_clock::time_point{}, seconds(15))) {
            std::fprintf(stderr, "The alert did not sound before the clock was set\n");
        } else {
            const auto before = Clock::Now();
            std::ofstream(offsetFile) << (step >= 0 ? "+" : "") << step << "\n";
            const auto setAt = steady_clock::now();
            const auto after = Clock::Now();
            std::printf("Clock set by %+ld s (%lld s read)\n", step,
                        static_cast<long long>(duration_cast<seconds>(after - before).count()));
            ok = soundAfter(setAt, seconds(30));
            if (ok) {
                std::lock_guard lock(mutex);
                std::printf("Sounded again %.1f s after the clock was set\n",
                            duration<double>(sounds.back() - setAt).count());
            } else {
                std::printf("Did not sound within 30 s after the clock was set\n");
            }
        }
        scheduler.Stop();
    }
    service.Stop();
    return ok ? 0 : 1;
}
