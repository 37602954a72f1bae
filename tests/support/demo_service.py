#!/usr/bin/env python3
"""The demo service: the stand-in service (stand_in_service.py) with generated demo data.

    demo_service.py FOLDER [--period-minutes N] [--ads-every-minutes N] [--first-ad-minutes N]

Makes the demo media with ffmpeg into FOLDER/media (kept there and made again only when the way
they are made changes), a loopback certificate into FOLDER/tls, then serves the demo on
127.0.0.1 over HTTP and over TLS. Its first output line is "PORT <http port> TLS <tls port>";
it exits when its standard input closes.

The data, from the clock at start (T, the current minute):
- the server list (on the TLS port) holds one server "Демо" at http://127.0.0.1:<port>/...;
- the account "demo" / "demo" has two objects, the second with control from the player disabled;
- the configuration covers today and the next six days: for an hour from T, periods of
  --period-minutes each take turns playing music with video, music with photos and music alone;
  the rest of every day has a night, morning, day and evening period; an advertising block comes
  every --ads-every-minutes from T + --first-ad-minutes during that hour and once an hour outside
  it, an interrupting audio clip and a waiting video clip in turn;
- the catalogue has playlists in all four sections, with their tracks; the licence certificate is
  a page of this service.
Music tracks are sine tones named by their pitch ("Ля (A4)", author "Демо-тон 440 Гц"), 10 to 20
seconds long; the video clips are silent.
"""

import argparse
import concurrent.futures
import datetime
import hashlib
import json
import os
import subprocess
import sys
import tempfile

# The stand-in's compiled form would be left as tests/support/__pycache__ in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stand_in_service  # noqa: E402

LOGIN = "demo"
PASSWORD = "demo"
OBJECTS = (
    {"id": 1, "code": "demo-cafe", "token": "demo-token-1", "name": "Демо-кафе",
     "address": "ул. Демонстрационная, 1", "disable_player_control": False},
    {"id": 2, "code": "demo-shop", "token": "demo-token-2", "name": "Демо-магазин",
     "address": "ул. Демонстрационная, 2", "disable_player_control": True},
)
SHOP_ID = 500
ROBOTO = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"

# Pitches of two octaves: note, Russian name, frequency in Hz.
FIRST_OCTAVE = (("C4", "До", 262), ("D4", "Ре", 294), ("E4", "Ми", 330), ("F4", "Фа", 349),
                ("G4", "Соль", 392), ("A4", "Ля", 440), ("B4", "Си", 494))
SECOND_OCTAVE = (("C5", "До", 523), ("D5", "Ре", 587), ("E5", "Ми", 659), ("F5", "Фа", 698),
                 ("G5", "Соль", 784), ("A5", "Ля", 880), ("B5", "Си", 988))
AUDIO_AD_HZ = 1319
VIDEO_AD_HZ = 1175

WEEKDAYS = ("Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье")

# Outside the first hour every day has these parts: name, first hour, music, video, photo playlist.
DAY_PARTS = (("Ночь", 0, 102, 0, 0), ("Утро", 8, 101, 0, 301), ("День", 12, 103, 201, 0),
             ("Вечер", 18, 102, 202, 0))
# Within the first hour the periods take turns: name, music, video, photo playlist.
TURNS = (("Музыка и видео", 101, 201, 0), ("Музыка и фото", 102, 0, 301), ("Только музыка", 103, 0, 0))
FIRST_HOUR_MINUTES = 60


class Media:
    """The demo's files, each made once by its command and found again by it."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "media")
        os.makedirs(self.folder, exist_ok=True)
        self.made = set()
        self.missing = []

    def ffmpeg(self, name, arguments):
        """The path of the file that the ffmpeg arguments make; it is there after finish()."""
        key = hashlib.md5(json.dumps(arguments).encode("utf-8")).hexdigest()[:8]
        stem, suffix = os.path.splitext(name)
        file_name = "%s-%s%s" % (stem, key, suffix)
        path = os.path.join(self.folder, file_name)
        if not os.path.exists(path):
            self.missing.append((path, arguments))
        self.made.add(file_name)
        return path

    def finish(self):
        """Makes the missing files a few at a time (tests run beside it); files of an earlier way of
        making them go."""
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            for made in [pool.submit(make_file, path, arguments) for path, arguments in self.missing]:
                made.result()
        for name in os.listdir(self.folder):
            if name not in self.made:
                os.remove(os.path.join(self.folder, name))

    def text(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        self.made.add(name)
        return path



def make_file(path, arguments):
    # Made under another name first, so that an interrupted run leaves no broken file.
    handle, temporary = tempfile.mkstemp(suffix=os.path.splitext(path)[1], dir=os.path.dirname(path))
    os.close(handle)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + arguments + [temporary],
                   check=True)
    os.replace(temporary, path)


def source(name, **options):
    """A lavfi source with its options."""
    return name + "=" + ":".join("%s=%s" % item for item in options.items())


def caption(text, size):
    if not text or not os.path.exists(ROBOTO):
        return "null"
    return ("drawtext=fontfile=%s:text='%s':fontsize=%d:fontcolor=white:borderw=3:"
            "x=(w-text_w)/2:y=(h-text_h)/2" % (ROBOTO, text, size))


def tone(media, note, hz, seconds):
    return media.ffmpeg("tone-%s-%d.mp3" % (note.lower(), hz),
                        ["-f", "lavfi", "-i", source("sine", frequency=hz, duration=seconds, sample_rate=44100),
                         "-ac", "2", "-b:a", "128k"])


def clip(media, name, pattern, seconds, text, hz=None):
    arguments = ["-f", "lavfi", "-i", source(pattern, size="960x540", rate=25, duration=seconds)]
    if hz:
        arguments += ["-f", "lavfi", "-i", source("sine", frequency=hz, duration=seconds), "-c:a", "aac"]
    else:
        arguments += ["-an"]
    arguments += ["-vf", caption(text, 72), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"]
    return media.ffmpeg(name, arguments)


def picture(media, name, pattern, size, text, **options):
    return media.ffmpeg(name, ["-f", "lavfi", "-i", source(pattern, size=size, **options),
                               "-vf", caption(text, 64), "-frames:v", "1"])


def make_media(folder):
    """Every file of the demo by kind, as (track id, name, author, file) rows, and the covers."""
    media = Media(folder)
    tracks = {"music": [], "video": [], "photo": [], "clip": []}
    for index, (note, name, hz) in enumerate(FIRST_OCTAVE + SECOND_OCTAVE):
        seconds = 10 + (index * 7) % 11
        tracks["music"].append((1 + index, "%s (%s)" % (name, note), "Демо-тон %d Гц" % hz,
                                tone(media, note, hz, seconds)))
    tracks["video"] = [
        (21, "Узоры", "Демо-видео", clip(media, "video-patterns.mp4", "testsrc2", 20, "Демо-видео 1")),
        (22, "Полосы", "Демо-видео", clip(media, "video-bars.mp4", "smptehdbars", 15, "Демо-видео 2")),
    ]
    tracks["photo"] = [
        (31, "Фрактал", "", picture(media, "photo-fractal.jpg", "mandelbrot", "1280x720", "Демо-фото 1")),
        (32, "Градиент", "", picture(media, "photo-gradient.jpg", "gradients", "1280x720", "Демо-фото 2", seed=7)),
        (33, "Клетки", "", picture(media, "photo-cells.jpg", "cellauto", "1280x720", "Демо-фото 3", rule=110)),
        (34, "Таблица", "", picture(media, "photo-table.jpg", "testsrc2", "1280x720", "Демо-фото 4")),
    ]
    tracks["clip"] = [
        (41, "Звонок", "Демо-реклама",
         media.ffmpeg("ad-chime.mp3", ["-f", "lavfi", "-i", source("sine", frequency=AUDIO_AD_HZ, duration=4),
                                       "-ac", "2", "-b:a", "128k"])),
        (42, "Ролик", "Демо-реклама", clip(media, "ad-video.mp4", "rgbtestsrc", 6, "Реклама", VIDEO_AD_HZ)),
    ]
    covers = {}
    for playlist_id, pattern, options in ((101, "gradients", {"seed": 1}), (102, "gradients", {"seed": 2}),
                                          (103, "gradients", {"seed": 3}), (201, "testsrc2", {}),
                                          (202, "smptehdbars", {}), (301, "mandelbrot", {}),
                                          (302, "cellauto", {"rule": 30})):
        covers[playlist_id] = picture(media, "cover-%d.png" % playlist_id, pattern, "256x256", "", **options)
    covers["object"] = picture(media, "cover-object.png", "gradients", "256x256", "", seed=9)
    pages = {
        "certificate": media.text("certificate.html", page("Лицензионный сертификат",
                                                           "Демо-объект: музыка этого показа создана генератором тонов.")),
        "privacy_policy": media.text("privacy_policy.html", page("Политика конфиденциальности",
                                                                 "Демо-сервис не собирает никаких данных.")),
    }
    media.finish()
    return tracks, covers, pages


def page(title, text):
    return ("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%s</title></head>"
            "<body><h1>%s</h1><p>%s</p></body></html>\n" % (title, title, text))


def file_md5(path):
    digest = hashlib.md5()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def playlists_of(tracks):
    """The playlists of the configuration and of the catalogue share their ids and tracks."""
    music = [row[0] for row in tracks["music"]]
    return {
        101: ("Первая октава", "music", music[:7]),
        102: ("Вторая октава", "music", music[7:]),
        103: ("Пентатоника", "music", [music[i] for i in (0, 1, 2, 4, 5, 7, 8, 9, 11, 12)]),
        201: ("Демо-видео", "video", [21, 22]),
        202: ("Полосы", "video", [22]),
        301: ("Демо-фото", "photo", [31, 32, 33, 34]),
        302: ("Узоры", "photo", [33, 34]),
    }


class Timeline:
    """The periods and advertising blocks of the seven days from the clock at start."""

    def __init__(self, start, period_minutes, ads_every_minutes, first_ad_minutes):
        self.start = start.replace(second=0, microsecond=0)
        self.first_day = datetime.datetime.combine(self.start.date(), datetime.time())
        self.end = self.first_day + datetime.timedelta(days=7)
        self.hour_end = self.start + datetime.timedelta(minutes=FIRST_HOUR_MINUTES)
        self.period_minutes = period_minutes
        self.ads_every_minutes = ads_every_minutes
        self.first_ad_minutes = first_ad_minutes

    def boundaries(self):
        moments = {self.start, self.hour_end}
        moment = self.start
        while moment < self.hour_end:
            moments.add(moment)
            moment += datetime.timedelta(minutes=self.period_minutes)
        day = self.first_day
        while day < self.end:
            moments.update(day + datetime.timedelta(hours=part[1]) for part in DAY_PARTS)
            day += datetime.timedelta(days=1)
        return sorted(m for m in moments | {self.end} if self.first_day <= m <= self.end)

    def playlists_at(self, moment):
        """Name, music, video and photo playlist of the period that starts at the moment."""
        if self.start <= moment < self.hour_end:
            turn = (moment - self.start) // datetime.timedelta(minutes=self.period_minutes)
            return TURNS[turn % len(TURNS)]
        part = [p for p in DAY_PARTS if p[1] <= moment.hour][-1]
        return part[0], part[2], part[3], part[4]

    def periods(self):
        """(start, end, name, music, video, photo) rows, none crossing midnight."""
        moments = self.boundaries()
        return [(begin, end) + self.playlists_at(begin) for begin, end in zip(moments, moments[1:])]

    def ads(self):
        """(moment, interrupts) rows: audio blocks interrupt, video blocks wait."""
        moments = []
        moment = self.start + datetime.timedelta(minutes=self.first_ad_minutes)
        while moment < self.hour_end:
            moments.append(moment)
            moment += datetime.timedelta(minutes=self.ads_every_minutes)
        moment = self.first_day + datetime.timedelta(minutes=30)
        while moment < self.end:
            if not self.start <= moment < self.hour_end:
                moments.append(moment)
            moment += datetime.timedelta(hours=1)
        return [(moment, index % 2 == 0) for index, moment in enumerate(sorted(m for m in moments if m >= self.start))]


def now():
    """The test's clock: run-isolated may run a test ahead of real time (TEST_CLOCK_OFFSET seconds),
    which the service learns from its environment rather than from the fake clock library, under
    which Python's sleeps fail."""
    return datetime.datetime.now() + datetime.timedelta(seconds=int(os.environ.get("TEST_CLOCK_OFFSET", "0")))


def day_text(moment):
    return moment.strftime("%d.%m.%Y")


def time_text(moment, end=False):
    # The end of a day is written "00:00".
    return "00:00" if end and moment.time() == datetime.time() else moment.strftime("%H:%M")


def configuration(timeline, tracks, playlists, media_url):
    days = {}
    cycle_days = {day_text(begin) for begin, *_ in timeline.periods() if timeline.start <= begin < timeline.hour_end}
    for begin, end, name, music, video, photo in timeline.periods():
        date = day_text(begin)
        in_cycle = date in cycle_days
        day = days.setdefault(date, {
            "day_of_week": WEEKDAYS[begin.weekday()], "day_of_week_id": begin.isoweekday(), "date": date,
            "schedule_name": "Демо-показ" if in_cycle else "Каждый день", "schedule_id": 1 if in_cycle else 2,
            "periods": []})
        day["periods"].append({
            "name": name, "start_time_str": time_text(begin), "end_time_str": time_text(end, end=True),
            "content_volume": 80, "ads_volume": 100,
            "schedule_id": day["schedule_id"], "schedule_name": day["schedule_name"],
            "music_playlist_id": music, "video_playlist_id": video, "photo_playlist_id": photo})
    # One block for each time of day and clip, with an entry for every date it plays on.
    blocks = {}
    for moment, interrupts in timeline.ads():
        block = blocks.setdefault((time_text(moment), interrupts), {
            "name": ("Звонок " if interrupts else "Ролик ") + time_text(moment), "interrupt_content": interrupts,
            "start_time_str": time_text(moment), "tracks": []})
        block["tracks"].append({"track": 41 if interrupts else 42, "date": day_text(moment)})
    content = []
    for kind, rows in tracks.items():
        content.append({"type": kind, "tracks": [{
            "id": track_id, "name": name, "author": author, "shop_id": SHOP_ID,
            "path": os.path.basename(path), "image": "", "file_size_bytes": os.path.getsize(path),
            "md5": file_md5(path), "uploaded_by_user": False, "liked": None}
            for track_id, name, author, path in rows]})
    return {"version": 1, "domains": [media_url], "schedule": list(days.values()),
            "playlists": [{"id": playlist_id, "name": name, "content_type": kind,
                           "image": media_url + "covers/%d.png" % playlist_id, "tracks": ids}
                          for playlist_id, (name, kind, ids) in playlists.items()],
            "ads": list(blocks.values()), "content": content}


def catalogue(tracks, playlists, media_url):
    """The catalogue sections: the own music playlists, the ready ones, video and photo."""
    by_id = {row[0]: row for rows in tracks.values() for row in rows}
    sections = {"music": [101], "stock_music": [102, 103], "video": [201, 202], "photo": [301, 302]}
    active = {101, 201, 301}
    listed = {section: [{"id": playlist_id, "name": playlists[playlist_id][0],
                         "image": media_url + "covers/%d.png" % playlist_id,
                         "content_size_bytes": sum(os.path.getsize(by_id[t][3]) for t in playlists[playlist_id][2]),
                         "tracks_count": len(playlists[playlist_id][2]), "active": playlist_id in active}
                        for playlist_id in ids]
              for section, ids in sections.items()}
    playlist_tracks = {str(playlist_id): [{"id": t, "name": by_id[t][1], "author": by_id[t][2], "image": ""}
                                          for t in ids]
                       for playlist_id, (_, _, ids) in playlists.items()}
    settings = {kind: {"advanced": False, "playlist_id": playlist_id, "playlist_name": playlists[playlist_id][0]}
                for kind, playlist_id in (("music", 101), ("video", 201), ("photo", 301))}
    return listed, playlist_tracks, settings


def state(port, tracks, covers, pages, timeline):
    base = "http://127.0.0.1:%d" % port
    media_url = base + "/media/"
    playlists = playlists_of(tracks)
    served = configuration(timeline, tracks, playlists, media_url)
    listed, playlist_tracks, settings = catalogue(tracks, playlists, media_url)
    media = {"covers/%s.png" % playlist_id: path for playlist_id, path in covers.items()}
    media.update({name + ".html": path for name, path in pages.items()})
    objects = {}
    faults = {}
    for record in OBJECTS:
        code = record["code"]
        objects[code] = {
            "record": {"id": record["id"], "name": record["name"], "code": code, "address": record["address"],
                       "contract_number": "Д-%03d" % record["id"], "organization_name": "ООО «Демо»",
                       "image": media_url + "covers/object.png", "logo": "",
                       "disable_player_control": record["disable_player_control"]},
            "token": record["token"],
            "configuration": json.loads(json.dumps(served)),
            "playlists": json.loads(json.dumps(listed)),
            "playlist_tracks": playlist_tracks,
            "playlists_settings": json.loads(json.dumps(settings)),
            "certificate": media_url + "certificate.html",
        }
        for kind, rows in tracks.items():
            for _, _, _, path in rows:
                media["%s/%s/%s" % (code, kind, os.path.basename(path))] = path
        if record["disable_player_control"]:
            # The service refuses every playlist change of such an object.
            for section, entries in listed.items():
                for entry in entries:
                    for action in ("activate", "deactivate"):
                        faults["%s/playlists/%s/%d/%s" % (code, section, entry["id"], action)] = {"api_error": 403001}
    return {
        "servers": [{"id": 1, "name": "Демо", "url": base + "/api/player/legacy/v1/", "is_primary": True,
                     "phone": "+7 000 000 00 00", "email": "", "landing_url": base + "/",
                     "privacy_policy_url": media_url + "privacy_policy.html",
                     "phone_country_code": "+7", "phone_symbol_len": 10}],
        "accounts": [{"login": LOGIN, "password": PASSWORD, "objects": [o["code"] for o in OBJECTS]}],
        "objects": objects,
        "business_types": [{"id": 1, "name": "Кафе и рестораны", "image": ""},
                           {"id": 2, "name": "Магазины", "image": ""}],
        "music_styles": [{"id": 1, "name": "Тоны", "image": ""}, {"id": 2, "name": "Аккорды", "image": ""}],
        "confirmation_code": "1234",
        "sign_up_object": OBJECTS[0]["code"],
        "media": media,
        "faults": faults,
    }


def loopback_certificate(folder):
    folder = os.path.join(folder, "tls")
    os.makedirs(folder, exist_ok=True)
    files = {"certificate": os.path.join(folder, "certificate.pem"), "key": os.path.join(folder, "key.pem")}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "30", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", files["key"], "-out", files["certificate"]],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return files


def main():
    parser = argparse.ArgumentParser(description="The demo service on 127.0.0.1.")
    parser.add_argument("folder")
    parser.add_argument("--period-minutes", type=int, default=5)
    parser.add_argument("--ads-every-minutes", type=int, default=2)
    parser.add_argument("--first-ad-minutes", type=int, default=1)
    options = parser.parse_args()
    os.makedirs(options.folder, exist_ok=True)
    timeline = Timeline(now(), options.period_minutes, options.ads_every_minutes,
                        options.first_ad_minutes)
    tracks, covers, pages = make_media(options.folder)
    server = stand_in_service.make_server()
    tls_port = stand_in_service.serve_tls(loopback_certificate(options.folder))
    stand_in_service.Handler.service.state = state(server.server_address[1], tracks, covers, pages, timeline)
    stand_in_service.run(server, "PORT %d TLS %d" % (server.server_address[1], tls_port))


if __name__ == "__main__":
    sys.exit(main())
