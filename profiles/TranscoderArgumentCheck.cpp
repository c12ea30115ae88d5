#include "profiles/TranscoderArgumentCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// The tables below were read off ffmpeg 5.1: "ffmpeg -h full" for the options, each option tried
// alone ("Missing argument for option" or not) and with a "no" in front; "-h filter=NAME",
// "-h encoder=NAME" and "-h muxer=NAME" for what names a file. An option not named here takes a
// value: the transcoder reads every codec, format and filter setting ("-preset", "-crf",
// "-movflags") with the word after it, and stops at a name it does not know.

// The transcoder's own options that take no value.
const QSet<QString> &Flags()
{
    static const QSet<QString> names{QStringLiteral("L"),
                                     QStringLiteral("h"),
                                     QStringLiteral("?"),
                                     QStringLiteral("help"),
                                     QStringLiteral("-help"),
                                     QStringLiteral("version"),
                                     QStringLiteral("buildconf"),
                                     QStringLiteral("formats"),
                                     QStringLiteral("muxers"),
                                     QStringLiteral("demuxers"),
                                     QStringLiteral("devices"),
                                     QStringLiteral("codecs"),
                                     QStringLiteral("decoders"),
                                     QStringLiteral("encoders"),
                                     QStringLiteral("bsfs"),
                                     QStringLiteral("protocols"),
                                     QStringLiteral("filters"),
                                     QStringLiteral("pix_fmts"),
                                     QStringLiteral("layouts"),
                                     QStringLiteral("sample_fmts"),
                                     QStringLiteral("dispositions"),
                                     QStringLiteral("colors"),
                                     QStringLiteral("sources"),
                                     QStringLiteral("sinks"),
                                     QStringLiteral("hwaccels"),
                                     QStringLiteral("report"),
                                     QStringLiteral("y"),
                                     QStringLiteral("n"),
                                     QStringLiteral("ignore_unknown"),
                                     QStringLiteral("stats"),
                                     QStringLiteral("copy_unknown"),
                                     QStringLiteral("recast_media"),
                                     QStringLiteral("benchmark"),
                                     QStringLiteral("benchmark_all"),
                                     QStringLiteral("stdin"),
                                     QStringLiteral("dump"),
                                     QStringLiteral("hex"),
                                     QStringLiteral("copyts"),
                                     QStringLiteral("start_at_zero"),
                                     QStringLiteral("xerror"),
                                     QStringLiteral("auto_conversion_filters"),
                                     QStringLiteral("debug_ts"),
                                     QStringLiteral("psnr"),
                                     QStringLiteral("vstats"),
                                     QStringLiteral("qphist"),
                                     QStringLiteral("accurate_seek"),
                                     QStringLiteral("re"),
                                     QStringLiteral("shortest"),
                                     QStringLiteral("bitexact"),
                                     QStringLiteral("copyinkf"),
                                     QStringLiteral("find_stream_info"),
                                     QStringLiteral("vn"),
                                     QStringLiteral("an"),
                                     QStringLiteral("sn"),
                                     QStringLiteral("dn"),
                                     QStringLiteral("force_fps"),
                                     QStringLiteral("fix_sub_duration"),
                                     QStringLiteral("hide_banner")};
    return names;
}

// The switches that also take "no" in front ("-nostdin"), which then take no value either.
const QSet<QString> &Switches()
{
    static const QSet<QString> names{QStringLiteral("accurate_seek"),
                                     QStringLiteral("an"),
                                     QStringLiteral("auto_conversion_filters"),
                                     QStringLiteral("autorotate"),
                                     QStringLiteral("autoscale"),
                                     QStringLiteral("benchmark"),
                                     QStringLiteral("benchmark_all"),
                                     QStringLiteral("bitexact"),
                                     QStringLiteral("copy_unknown"),
                                     QStringLiteral("copyinkf"),
                                     QStringLiteral("copyts"),
                                     QStringLiteral("debug_ts"),
                                     QStringLiteral("dn"),
                                     QStringLiteral("dump"),
                                     QStringLiteral("find_stream_info"),
                                     QStringLiteral("fix_sub_duration"),
                                     QStringLiteral("force_fps"),
                                     QStringLiteral("hex"),
                                     QStringLiteral("hide_banner"),
                                     QStringLiteral("ignore_unknown"),
                                     QStringLiteral("n"),
                                     QStringLiteral("psnr"),
                                     QStringLiteral("qphist"),
                                     QStringLiteral("re"),
                                     QStringLiteral("recast_media"),
                                     QStringLiteral("report"),
                                     QStringLiteral("shortest"),
                                     QStringLiteral("sn"),
                                     QStringLiteral("start_at_zero"),
                                     QStringLiteral("stats"),
                                     QStringLiteral("stdin"),
                                     QStringLiteral("vn"),
                                     QStringLiteral("xerror"),
                                     QStringLiteral("y")};
    return names;
}

// Options that read or write a file, or open a device, whatever their value: the transcoder's own
// (inputs, pass logs, statistics, reports, preset files, scripts, attachments, hardware devices)
// and the codec, format and protocol settings that name a file.
const QSet<QString> &FileOptions()
{
    static const QSet<QString> names{
        QStringLiteral("i"), QStringLiteral("pass"), QStringLiteral("passlogfile"), QStringLiteral("vstats"),
        QStringLiteral("vstats_file"), QStringLiteral("attach"), QStringLiteral("dump_attachment"),
        QStringLiteral("filter_script"), QStringLiteral("filter_complex_script"), QStringLiteral("sdp_file"),
        QStringLiteral("progress"), QStringLiteral("report"), QStringLiteral("fpre"), QStringLiteral("pre"),
        QStringLiteral("vpre"), QStringLiteral("apre"), QStringLiteral("spre"), QStringLiteral("vaapi_device"),
        QStringLiteral("qsv_device"), QStringLiteral("init_hw_device"), QStringLiteral("hwaccel_device"),
        QStringLiteral("sources"), QStringLiteral("sinks"),
        // codecs ("-stats" itself is the transcoder's progress switch)
        QStringLiteral("omx_libname"), QStringLiteral("omx_libprefix"), QStringLiteral("ifo_palette"),
        // muxers
        QStringLiteral("segment_list"), QStringLiteral("segment_header_filename"),
        QStringLiteral("hls_segment_filename"), QStringLiteral("hls_key_info_file"),
        QStringLiteral("hls_fmp4_init_filename"), QStringLiteral("hls_subtitle_path"), QStringLiteral("master_pl_name"),
        QStringLiteral("hls_master_name"), QStringLiteral("init_seg_name"), QStringLiteral("media_seg_name"),
        QStringLiteral("single_file_name"), QStringLiteral("header"),
        // protocols
        QStringLiteral("ca_file"), QStringLiteral("cafile"), QStringLiteral("cert_file"), QStringLiteral("key_file"),
        QStringLiteral("private_key")};
    return names;
}

// Formats ("-f") that write files beside the output: segments, playlists, manifests, other outputs.
const QSet<QString> &FileMuxers()
{
    static const QSet<QString> names{QStringLiteral("dash"),
                                     QStringLiteral("fifo"),
                                     QStringLiteral("fifo_test"),
                                     QStringLiteral("hds"),
                                     QStringLiteral("hls"),
                                     QStringLiteral("segment"),
                                     QStringLiteral("smoothstreaming"),
                                     QStringLiteral("stream_segment"),
                                     QStringLiteral("ssegment"),
                                     QStringLiteral("tee"),
                                     QStringLiteral("webm_chunk"),
                                     QStringLiteral("webm_dash_manifest")};
    return names;
}

// Options whose value is a filter graph.
const QSet<QString> &GraphOptions()
{
    static const QSet<QString> names{QStringLiteral("vf"), QStringLiteral("af"), QStringLiteral("filter"),
                                     QStringLiteral("filter_complex"), QStringLiteral("lavfi")};
    return names;
}

// Filters that read or write files, load code or models, or listen for commands, whatever their
// settings.
const QSet<QString> &FileFilters()
{
    static const QSet<QString> names{QStringLiteral("movie"),
                                     QStringLiteral("amovie"),
                                     QStringLiteral("subtitles"),
                                     QStringLiteral("ass"),
                                     QStringLiteral("lut3d"),
                                     QStringLiteral("lut1d"),
                                     QStringLiteral("sendcmd"),
                                     QStringLiteral("asendcmd"),
                                     QStringLiteral("zmq"),
                                     QStringLiteral("azmq"),
                                     QStringLiteral("frei0r"),
                                     QStringLiteral("frei0r_src"),
                                     QStringLiteral("ladspa"),
                                     QStringLiteral("lv2"),
                                     QStringLiteral("dnn_processing"),
                                     QStringLiteral("dnn_classify"),
                                     QStringLiteral("dnn_detect"),
                                     QStringLiteral("sr"),
                                     QStringLiteral("derain"),
                                     QStringLiteral("arnndn"),
                                     QStringLiteral("asr"),
                                     QStringLiteral("sofalizer"),
                                     QStringLiteral("removelogo"),
                                     QStringLiteral("cover_rect"),
                                     QStringLiteral("find_rect"),
                                     QStringLiteral("program_opencl"),
                                     QStringLiteral("openclsrc"),
                                     QStringLiteral("xfade_opencl"),
                                     QStringLiteral("cellauto"),
                                     QStringLiteral("life"),
                                     QStringLiteral("flite"),
                                     QStringLiteral("vidstabdetect"),
                                     QStringLiteral("vidstabtransform"),
                                     QStringLiteral("signature"),
                                     QStringLiteral("nnedi"),
                                     QStringLiteral("fieldhint"),
                                     QStringLiteral("libplacebo"),
                                     QStringLiteral("deshake"),
                                     QStringLiteral("libvmaf"),
                                     QStringLiteral("ocr"),
                                     QStringLiteral("lensfun"),
                                     QStringLiteral("ocv")};
    return names;
}

// Filters with a setting that names a file: the settings, and how many unnamed values may come
// first before one of them would be reached by position.
struct FileSettings
{
    QStringList keys;
    int positional;
};

const QHash<QString, FileSettings> &FilterFileSettings()
{
    static const QHash<QString, FileSettings> table{
        {QStringLiteral("psnr"), {{QStringLiteral("stats_file"), QStringLiteral("f")}, 0}},
        {QStringLiteral("ssim"), {{QStringLiteral("stats_file"), QStringLiteral("f")}, 0}},
        {QStringLiteral("vmafmotion"), {{QStringLiteral("stats_file")}, 0}},
        {QStringLiteral("drawtext"), {{QStringLiteral("fontfile"), QStringLiteral("textfile")}, 0}},
        {QStringLiteral("showcqt"), {{QStringLiteral("fontfile"), QStringLiteral("axisfile")}, 0}},
        {QStringLiteral("curves"), {{QStringLiteral("psfile"), QStringLiteral("plot")}, 0}},
        {QStringLiteral("selectivecolor"), {{QStringLiteral("psfile")}, 0}},
        {QStringLiteral("firequalizer"), {{QStringLiteral("dumpfile")}, 0}},
        {QStringLiteral("paletteuse"), {{QStringLiteral("debug_kdtree")}, 0}},
        {QStringLiteral("metadata"), {{QStringLiteral("file")}, 5}},
        {QStringLiteral("ametadata"), {{QStringLiteral("file")}, 5}},
    };
    return table;
}

// A setting name that names a file in any filter.
bool NamesFile(const QString &key)
{
    return key.startsWith(QLatin1Char('/')) || key.contains(QLatin1String("file"), Qt::CaseInsensitive)
           || key.contains(QLatin1String("path"), Qt::CaseInsensitive);
}

// Options whose value is a list of key=value settings handed to a library or another muxer
// ("-x264-params", "-x265-params", "-svtav1-params", "-x264opts", "-format_opts", ...).
bool IsSettingsList(const QString &name)
{
    return name.endsWith(QLatin1String("-params")) || name.endsWith(QLatin1String("opts"))
           || name.endsWith(QLatin1String("_options")) || name.endsWith(QLatin1String("-parameters"));
}

// Parts of the encoder libraries' setting names that write or read files: statistics and pass
// logs, csv logs, analysis, qp, zone, quantiser and timecode files, dumps, reconstructed output,
// OpenCL binaries, Dolby Vision and HDR metadata, film grain tables, scaling lists, models, plugins.
bool NamesFileSetting(const QString &key)
{
    static const QStringList parts{
        QStringLiteral("file"),         QStringLiteral("csv"),    QStringLiteral("stat"), QStringLiteral("analysis"),
        QStringLiteral("dump"),         QStringLiteral("recon"),  QStringLiteral("cqm"),  QStringLiteral("clbin"),
        QStringLiteral("rpu"),          QStringLiteral("dhdr10"), QStringLiteral("fgs"),  QStringLiteral("table"),
        QStringLiteral("scaling-list"), QStringLiteral("lambda"), QStringLiteral("path"), QStringLiteral("log"),
        QStringLiteral("exec"),         QStringLiteral("load"),   QStringLiteral("save"), QStringLiteral("pass"),
        QStringLiteral("input"),        QStringLiteral("output"), QStringLiteral("lib"),  QStringLiteral("plugin"),
        QStringLiteral("model"),        QStringLiteral("url")};
    const QString lower = key.trimmed().toLower();
    if (FileOptions().contains(lower) || lower.startsWith(QLatin1Char('/')))
        return true;
    return std::any_of(parts.begin(), parts.end(), [&lower](const QString &part) { return lower.contains(part); });
}

bool IsSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// One token as the transcoder cuts it from a filter graph or a settings list: leading blanks
// skipped, "\" escapes the next character, '...' quotes, ends at one of the terms; trailing
// blanks that were neither escaped nor quoted dropped. pos ends on the term (or the end).
QString Token(const QString &text, qsizetype &pos, const QString &terms)
{
    while (pos < text.size() && IsSpace(text.at(pos)))
        ++pos;
    QString token;
    qsizetype kept = 0; // length that trailing blanks may not eat into
    while (pos < text.size() && !terms.contains(text.at(pos))) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
            token += text.at(pos + 1);
            pos += 2;
            kept = token.size();
        } else if (c == QLatin1Char('\'')) {
            ++pos;
            while (pos < text.size() && text.at(pos) != QLatin1Char('\''))
                token += text.at(pos++);
            if (pos < text.size())
                ++pos;
            kept = token.size();
        } else {
            token += c;
            ++pos;
        }
    }
    while (token.size() > kept && IsSpace(token.back()))
        token.chop(1);
    return token;
}

void SkipLabels(const QString &graph, qsizetype &pos)
{
    for (;;) {
        while (pos < graph.size() && IsSpace(graph.at(pos)))
            ++pos;
        if (pos >= graph.size() || graph.at(pos) != QLatin1Char('['))
            return;
        const qsizetype close = graph.indexOf(QLatin1Char(']'), pos);
        pos = close < 0 ? graph.size() : close + 1;
    }
}

// The settings of one filter or one list, with one level of quoting removed, cut at every ':'
// (and ',' for lists): more cuts than the transcoder makes, so no name it reads is missed.
QStringList Settings(const QString &text, bool commas)
{
    qsizetype pos = 0;
    const QString plain = Token(text, pos, QString());
    static const QRegularExpression colon(QStringLiteral("[:]"));
    static const QRegularExpression colonOrComma(QStringLiteral("[:,]"));
    return plain.split(commas ? colonOrComma : colon);
}

TranscoderArgumentCheck::Finding CheckFilter(const QString &name, const QString &arguments)
{
    using F = TranscoderArgumentCheck::Fault;
    const QString filter = name.section(QLatin1Char('@'), 0, 0).trimmed();
    if (FileFilters().contains(filter))
        return {F::FileFilter, filter};
    const auto conditional = FilterFileSettings().constFind(filter);
    int positional = 0;
    for (const QString &setting : Settings(arguments, false)) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        if (equals < 0) {
            ++positional;
            if (conditional != FilterFileSettings().cend() && positional > conditional->positional
                && !setting.trimmed().isEmpty())
                return {F::FileFilter, filter};
            continue;
        }
        const QString key = setting.left(equals).trimmed();
        if (NamesFile(key) || (conditional != FilterFileSettings().cend() && conditional->keys.contains(key)))
            return {F::FileFilter, filter};
    }
    return {};
}

// A filter graph: chains cut at ',' and ';', each filter "[labels]name@id=settings[labels]".
TranscoderArgumentCheck::Finding CheckGraph(const QString &graph)
{
    qsizetype pos = 0;
    while (pos < graph.size()) {
        SkipLabels(graph, pos);
        const QString name = Token(graph, pos, QStringLiteral("=,;["));
        QString arguments;
        if (pos < graph.size() && graph.at(pos) == QLatin1Char('=')) {
            ++pos;
            arguments = Token(graph, pos, QStringLiteral("[],;"));
        }
        if (const TranscoderArgumentCheck::Finding finding = CheckFilter(name, arguments))
            return finding;
        SkipLabels(graph, pos);
        // A separator, or a stray character the transcoder would refuse: go on behind it.
        if (pos < graph.size())
            ++pos;
    }
    return {};
}

TranscoderArgumentCheck::Finding CheckSettingsList(const QString &list)
{
    for (const QString &setting : Settings(list, true)) {
        const QString key = setting.section(QLatin1Char('='), 0, 0);
        if (NamesFileSetting(key))
            return {TranscoderArgumentCheck::Fault::FileParameter, key.trimmed()};
    }
    return {};
}

// "-c:v" -> "c": the transcoder looks an option up by the name before the stream specifier.
QString OptionName(const QString &word)
{
    return word.mid(1).section(QLatin1Char(':'), 0, 0);
}

bool IsOption(const QString &word)
{
    return word.size() > 1 && word.startsWith(QLatin1Char('-'));
}

bool Positive(const QString &number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && value > 0 && value < 1e12;
}

} // namespace

QStringList TranscoderArgumentCheck::words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool TranscoderArgumentCheck::takesValue(const QString &option)
{
    const QString name = OptionName(option);
    if (Flags().contains(name))
        return false;
    return !(name.startsWith(QLatin1String("no")) && Switches().contains(name.mid(2)));
}

TranscoderArgumentCheck::Finding TranscoderArgumentCheck::scan(const QStringList &words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == QLatin1String("--"))
            return {Fault::EndsOptions, word};
        if (!IsOption(word))
            return {Fault::BareWord, word};
        const QString name = OptionName(word);
        if (FileOptions().contains(name))
            return {Fault::FileOption, word};
        if (!takesValue(word))
            continue;
        if (i + 1 >= words.size())
            return {Fault::MissingValue, word};
        const QString &value = words.at(++i);
        if (name == QLatin1String("f") && FileMuxers().contains(value))
            return {Fault::FileMuxer, value};
        if (GraphOptions().contains(name)) {
            if (const Finding finding = CheckGraph(value))
                return finding;
        } else if (IsSettingsList(name)) {
            if (const Finding finding = CheckSettingsList(value))
                return finding;
        }
    }
    return {};
}

TranscoderArgumentCheck::Kind TranscoderArgumentCheck::kindOf(const QString &option)
{
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("s"), Kind::Size},           {QStringLiteral("video_size"), Kind::Size},
        {QStringLiteral("canvas_size"), Kind::Size}, {QStringLiteral("r"), Kind::FrameRate},
        {QStringLiteral("fpsmax"), Kind::FrameRate}, {QStringLiteral("framerate"), Kind::FrameRate},
        {QStringLiteral("b"), Kind::BitRate},        {QStringLiteral("ab"), Kind::BitRate},
        {QStringLiteral("maxrate"), Kind::BitRate},  {QStringLiteral("minrate"), Kind::BitRate},
        {QStringLiteral("bufsize"), Kind::BitRate},  {QStringLiteral("aspect"), Kind::Aspect},
        {QStringLiteral("ar"), Kind::WholeNumber},   {QStringLiteral("ac"), Kind::WholeNumber},
        {QStringLiteral("g"), Kind::WholeNumber},    {QStringLiteral("threads"), Kind::WholeNumber},
        {QStringLiteral("crf"), Kind::Number},       {QStringLiteral("q"), Kind::Number},
        {QStringLiteral("qscale"), Kind::Number},    {QStringLiteral("global_quality"), Kind::Number},
        {QStringLiteral("cq"), Kind::Number},        {QStringLiteral("qp"), Kind::WholeNumber},
    };
    return IsOption(option) ? kinds.value(OptionName(option), Kind::Word) : Kind::Word;
}

bool TranscoderArgumentCheck::fits(Kind kind, const QString &text)
{
    static const QRegularExpression size(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression fraction(QStringLiteral("^([0-9]+)/([0-9]+)$"));
    static const QRegularExpression bitRate(QStringLiteral("^([0-9]+(\\.[0-9]+)?)[kM]?$"));
    static const QRegularExpression ratio(QStringLiteral("^([0-9]+):([0-9]+)$"));
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    switch (kind) {
    case Kind::Size: {
        const QRegularExpressionMatch m = size.match(text);
        return m.hasMatch() && Positive(m.captured(1)) && Positive(m.captured(2));
    }
    case Kind::FrameRate: {
        if (decimal.match(text).hasMatch())
            return Positive(text);
        const QRegularExpressionMatch m = fraction.match(text);
        return m.hasMatch() && Positive(m.captured(1)) && Positive(m.captured(2));
    }
    case Kind::BitRate: {
        const QRegularExpressionMatch m = bitRate.match(text);
        return m.hasMatch() && Positive(m.captured(1));
    }
    case Kind::Aspect: {
        if (decimal.match(text).hasMatch())
            return Positive(text);
        const QRegularExpressionMatch m = ratio.match(text);
        return m.hasMatch() && Positive(m.captured(1)) && Positive(m.captured(2));
    }
    case Kind::WholeNumber:
        return whole.match(text).hasMatch() && Positive(text);
    case Kind::Number:
        return decimal.match(text).hasMatch();
    case Kind::Word:
        break;
    }
    return !text.isEmpty() && !text.startsWith(QLatin1Char('-'))
           && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString TranscoderArgumentCheck::refusal(const QString &profile, const QString &parameter, const QString &value,
                                         const Finding &finding)
{
    QString text;
    switch (finding.fault) {
    case Fault::None:
        return QString();
    case Fault::BareWord:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", which the "
                  "transcoder would take as a file to write.");
        break;
    case Fault::EndsOptions:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", which would make "
                  "the transcoder take the words after it as files.");
        break;
    case Fault::MissingValue:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", an option "
                  "without its value.");
        break;
    case Fault::FileOption:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", an option that "
                  "reads or writes files.");
        break;
    case Fault::FileMuxer:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", a format that "
                  "writes files beside the output.");
        break;
    case Fault::FileFilter:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", a filter that "
                  "reads or writes files or loads code.");
        break;
    case Fault::FileParameter:
        text = tr("The profile \"%1\" is not used: in its parameter \"%2\", \"%3\" holds \"%4\", a setting that "
                  "names a file.");
        break;
    }
    return text.arg(profile, parameter, value, finding.word);
}

QString TranscoderArgumentCheck::typedRefusal(const QString &profile, const QString &parameter, const QString &value,
                                              Kind kind)
{
    QString expected;
    switch (kind) {
    case Kind::Size:
        expected = tr("a frame size such as 1280x720");
        break;
    case Kind::FrameRate:
        expected = tr("a frame rate such as 25 or 30000/1001");
        break;
    case Kind::BitRate:
        expected = tr("a bit rate such as 2500k or 2M");
        break;
    case Kind::Aspect:
        expected = tr("an aspect ratio such as 16:9 or 1.78");
        break;
    case Kind::WholeNumber:
        expected = tr("a whole number such as 48000");
        break;
    case Kind::Number:
        expected = tr("a number such as 23");
        break;
    case Kind::Word:
        expected = tr("one word that does not begin with \"-\"");
        break;
    }
    return tr("The profile \"%1\" is not used: its parameter \"%2\" cannot take \"%3\"; it takes %4.")
        .arg(profile, parameter, value, expected);
}
