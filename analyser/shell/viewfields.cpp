/*
 * Carries settings between the text fields of the parameter windows and the structs that the views
 * work with. A read starts from the choices and switches, then adds the numbers typed in the
 * fields. A write compares the settings before and after a step and touches just the fields whose
 * value differs. Settings without a field, such as the logarithmic axis and the spectrum's mode,
 * live in the shared state. The windows are reached through global pointers, so they must exist
 * before a call that uses them.
 */
#include "analyser/shell/viewfields.h"

#include <cmath>

#include "analyser/model/state.h"
#include "analyser/model/windows.h"
#include "analyser/views/fields.h"
#include "analyser/views/plotframe.h"
#include "core/text/convert.h"
#include "platform/ui.h"

namespace {

// A limit into its field when it changed (a value that is not finite always counts as changed, and
// the field refuses it).
void writecountif(plat::Edit& field, double before, double after)
{
    // NaN equals nothing, itself included, so it reaches the field even when both values are NaN.
    if (!(after == before))
        writecount(field, after);
}

// A limit that is not a count: with "%lg", unless that would lose digits the value holds (a whole
// value a step gave in full, such as the largest sample of 24 bits), which are then written in full.
void writevalueif(plat::Edit& field, double before, double after)
{
    if (after == before)
        return;
    // 8388607 becomes 8.38861e+06 under "%lg", which reads back as 8388610, so it is written in
    // full; 0.01 survives and stays short. The finite test comes first because NaN differs from
    // itself and would otherwise take the branch for counts.
    if (std::isfinite(after) && asvalue(after) != after)
        writecount(field, after);
    else
        writevalue(field, after);
}

std::vector<std::string> textsof(const std::vector<plat::Edit*>& fields)
{
    // The texts are copied unread, so one that is not a number can be kept and put back too.
    std::vector<std::string> texts;
    for (const plat::Edit* e : fields)
        texts.push_back(e->text());
    return texts;
}

void restore(const std::vector<plat::Edit*>& fields, const std::vector<std::string>& texts)
{
    // Texts and fields are paired by position, up to the end of the shorter list. An empty list
    // therefore changes nothing, and fields beyond the texts keep what they hold.
    for (std::size_t i = 0; i < fields.size() && i < texts.size(); ++i)
        fields[i]->setText(texts[i]);
}

std::vector<plat::Edit*> waveformlimits()
{
    // Saving and restoring both use this list, so its order may change, but not between a save and
    // its restore. The pointers are fetched anew at each call.
    return {fpwave->tymax, fpwave->tymin, fpwave->txmin, fpwave->txdelta};
}

std::vector<plat::Edit*> spectrogramlimits()
{
    // The amplitude limits, FFT length and shift step are left out, so a restore does not touch
    // them.
    return {fpspectrum->tsmin, fpspectrum->tsdelta, fpspectrum->tfmin, fpspectrum->tfmax};
}

std::vector<plat::Edit*> spectrumlimits()
{
    // Here the amplitudes belong to the list, as writelimits can change them for the spectrum.
    return {fpfft->tfftfmin, fpfft->tfftfmax, fpfft->tfftsmin, fpfft->tfftamin, fpfft->tfftamax};
}

ViewPlace placeof(const PlotMap& map)
{
    const AnalysisState& st = state();
    return {map, st.samplerate, st.nsamples, st.bytespersample};
}

}  // namespace

WaveformParams waveformchoices()
{
    // No text is converted, so a half-typed limit cannot make this throw. The limits keep the
    // values the struct starts with.
    WaveformParams p;
    p.seconds = fpwave->stime->itemIndex() == 1;
    p.grid = state().showgrid != 0;
    p.scales = state().showscales != 0;
    return p;
}

SpectrogramParams spectrogramchoices()
{
    SpectrogramParams p;
    p.scale = fpspectrum->slog->itemIndex();
    p.window = fpspectrum->swindow->itemIndex();
    p.palette = fpspectrum->spalette->itemIndex();
    // The time unit has one control, in the waveform's window, so fpwave must exist here as well.
    p.seconds = fpwave->stime->itemIndex() == 1;
    p.grid = state().showgrid != 0;
    p.scales = state().showscales != 0;
    p.logfrequency = state().spectrogramlogaxis != 0;
    return p;
}

SpectrumParams spectrumchoices()
{
    SpectrumParams p;
    // Scale and window come from the spectrogram's parameters: changing them there changes the
    // spectrum too.
    p.scale = fpspectrum->slog->itemIndex();
    p.window = fpspectrum->swindow->itemIndex();
    p.grid = state().showgrid != 0;
    p.scales = state().showscales != 0;
    p.logfrequency = state().spectrumlogaxis != 0;
    p.mode = state().spectrummode;
    return p;
}

WaveformParams waveformparams()
{
    WaveformParams p = waveformchoices();
    p.ymin = fieldvalue(*fpwave->tymin);
    p.ymax = fieldvalue(*fpwave->tymax);
    p.first = fieldvalue(*fpwave->txmin);
    p.segments = fieldvalue(*fpwave->txdelta);
    return p;
}

SpectrogramParams spectrogramparams()
{
    const Tfpspectrum& f = *fpspectrum;
    // The struct is local, so a field that fails to convert throws before the caller gets
    // half-filled settings.
    SpectrogramParams p = spectrogramchoices();
    p.fftsize = strings::strtoint(f.tfftsize->text());
    p.fmin = strings::strtofloat(f.tfmin->text());
    p.fmax = strings::strtofloat(f.tfmax->text());
    p.first = strings::strtofloat(f.tsmin->text());
    p.segments = strings::strtofloat(f.tsdelta->text());
    p.amin = strings::strtofloat(f.tamin->text());
    p.amax = strings::strtofloat(f.tamax->text());
    p.shift = strings::strtoint(f.tshift->text());
    return p;
}

SpectrumParams spectrumparams()
{
    SpectrumParams p = spectrumchoices();
    p.fmin = strings::strtofloat(fpfft->tfftfmin->text());
    p.fmax = strings::strtofloat(fpfft->tfftfmax->text());
    p.amin = strings::strtofloat(fpfft->tfftamin->text());
    p.amax = strings::strtofloat(fpfft->tfftamax->text());
    p.first = strings::strtofloat(fpfft->tfftsmin->text());
    // FFT length and shift step are read from the other window, so a bad text there also stops the
    // spectrum's settings from being read.
    p.fftsize = strings::strtoint(fpspectrum->tfftsize->text());
    p.shift = strings::strtoint(fpspectrum->tshift->text());
    return p;
}

SpectrumParams spectrumsegmentparams()
{
    // Frequency and amplitude fields are not read, so a bad text in them does not stop a caller
    // that needs just the segment.
    SpectrumParams p = spectrumchoices();
    p.first = strings::strtofloat(fpfft->tfftsmin->text());
    p.fftsize = strings::strtoint(fpspectrum->tfftsize->text());
    return p;
}

void writelimits(const WaveformParams& before, const WaveformParams& after)
{
    // The comparison is between the two structs, not with the field's text: a limit typed as 0.010
    // keeps that spelling while its value stays the same.
    writecountif(*fpwave->txmin, before.first, after.first);
    writecountif(*fpwave->txdelta, before.segments, after.segments);
    writevalueif(*fpwave->tymin, before.ymin, after.ymin);
    writevalueif(*fpwave->tymax, before.ymax, after.ymax);
}

void writelimits(const SpectrogramParams& before, const SpectrogramParams& after)
{
    // Changes to the amplitudes, FFT length or shift step in after are not written by this
    // overload.
    writecountif(*fpspectrum->tsmin, before.first, after.first);
    writecountif(*fpspectrum->tsdelta, before.segments, after.segments);
    writevalueif(*fpspectrum->tfmin, before.fmin, after.fmin);
    writevalueif(*fpspectrum->tfmax, before.fmax, after.fmax);
    if (after.logfrequency != before.logfrequency) {
        state().spectrogramlogaxis = after.logfrequency ? 1 : 0;
        fspectrum->setCaption(withaxisnote("Spectrogram", after.logfrequency));
    }
}

void writelimits(const SpectrumParams& before, const SpectrumParams& after)
{
    writevalueif(*fpfft->tfftfmin, before.fmin, after.fmin);
    writevalueif(*fpfft->tfftfmax, before.fmax, after.fmax);
    writecountif(*fpfft->tfftsmin, before.first, after.first);
    writevalueif(*fpfft->tfftamin, before.amin, after.amin);
    writevalueif(*fpfft->tfftamax, before.amax, after.amax);
    if (after.logfrequency != before.logfrequency) {
        // The drawing names the axis in the caption, and so does the caption at once, should the
        // drawing end early.
        state().spectrumlogaxis = after.logfrequency ? 1 : 0;
        // Builds on the caption the window has now, whereas the spectrogram's starts from a fixed
        // title.
        ffft->setCaption(withaxisnote(ffft->caption(), after.logfrequency));
    }
    // The mode has no field; the next spectrumchoices reads it back from the state.
    if (after.mode != before.mode)
        state().spectrummode = static_cast<std::int16_t>(after.mode);
}

std::vector<std::string> waveformlimittexts()
{
    return textsof(waveformlimits());
}

std::vector<std::string> spectrogramlimittexts()
{
    return textsof(spectrogramlimits());
}

std::vector<std::string> spectrumlimittexts()
{
    return textsof(spectrumlimits());
}

void restorewaveformlimits(const std::vector<std::string>& texts)
{
    restore(waveformlimits(), texts);
}

void restorespectrogramlimits(const std::vector<std::string>& texts)
{
    restore(spectrogramlimits(), texts);
}

void restorespectrumlimits(const std::vector<std::string>& texts)
{
    restore(spectrumlimits(), texts);
}

ViewPlace waveformplace()
{
    return placeof(state().wavemap);
}

ViewPlace spectrogramplace()
{
    return placeof(state().spectrogrammap);
}

ViewPlace spectrumplace()
{
    return placeof(state().spectrummap);
}
