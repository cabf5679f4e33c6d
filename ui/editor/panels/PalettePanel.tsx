// The palette panel: re-colour every document of the project from brand colours, a colour
// harmony or one of the themes' palettes.

import "../editor.css";
import "./panels.css";
import "./cards.css";
import { useState } from "react";
import { translate, uiLanguage } from "../../foundation/i18n";
import { ColorField, Icon, PanelHead, Section, Segmented } from "../../foundation/kit";
import { colorHarmonies, harmonyPalette, type Palette } from "../../generator/palettes";
import { backgroundCss } from "../../render/background";
import { normalizeHex } from "../../render/color";
import { deviceFinishes } from "../../render/devices";
import type { BrandPalette } from "../../render/types";
import type { EditorApi } from "../editorApi";
import { detectedHarmony, finishGradient, paletteColorFields, themePaletteChoices } from "./paletteRules";
import { useRenderEnv } from "../useRenderEnv";

function Sample({ brand }: { brand: BrandPalette }) {
  const env = useRenderEnv();
  return (
    <div className="vq-palette" style={{ background: backgroundCss(env, brand.bg) }}>
      <b style={{ color: brand.text }}>
        {translate("Title with ")}
        <i style={{ color: brand.accent }}>{translate("accent")}</i>
      </b>
      <span style={{ color: brand.sub }}>{translate("Sample subtitle")}</span>
      <em style={{ background: brand.chipBg, color: brand.chipText }}>{translate("Tag")}</em>
    </div>
  );
}

export function PalettePanel({ api }: { api: EditorApi }) {
  const env = useRenderEnv();
  const [remembered, setRemembered] = useState("analogous");
  const { brand } = api.palette;
  const base = normalizeHex(brand.screen);
  const detected = detectedHarmony(brand);
  const harmony = detected ?? remembered;
  const apply = (palette: Palette | BrandPalette, key?: string) => api.palette.apply(palette as Palette, key);
  const set = (changes: Partial<BrandPalette>, field: string) => apply({ ...brand, ...changes }, `pal:${field}`);

  return (
    <>
      <PanelHead title={translate("Palette")} note={translate("All screens")} />
      <Sample brand={brand} />
      <p className="vq-note">
        {api.layouts
          ? translate(
              "The palette changes background, text, accents, tags and sample screens at once in the scene. Positions and text do not change.",
            )
          : translate(
              "The palette changes background, text, accents, tags and sample screens at once: on every slide, in every size and on the banner. Positions and text do not change.",
            )}
      </p>
      {api.palette.pull && (
        <button type="button" className="vq-btn white wide" onClick={api.palette.pull}>
          <Icon name="layers" />
          {translate("Use the palette from the screenshots")}
        </button>
      )}
      <Section label={translate("Color theory")}>
        <ColorField
          label={translate("Base color")}
          value={base}
          onChange={(colour) => apply(harmonyPalette(colour, harmony, brand.dark), "pal:base")}
        />
        <Segmented
          value={brand.dark}
          options={[
            { value: true, label: translate("Dark background") },
            { value: false, label: translate("Light background") },
          ]}
          onChange={(dark) => apply(harmonyPalette(base, harmony, dark))}
        />
        <div className="vq-harmonies">
          {colorHarmonies(uiLanguage).map((row) => {
            const swatch = harmonyPalette(base, row.id, brand.dark);
            const on = row.id === detected;
            return (
              <button
                key={row.id}
                type="button"
                title={row.note}
                className={on ? "on" : undefined}
                aria-pressed={on}
                onClick={() => {
                  setRemembered(row.id);
                  apply(swatch);
                }}
              >
                <span style={{ background: backgroundCss(env, swatch.bg) }}>
                  <i style={{ background: swatch.text }} />
                  <i style={{ background: swatch.accent }} />
                </span>
                {row.name}
              </button>
            );
          })}
        </div>
        <p className="vq-note">
          {translate(
            "The base color dominates the background, the supporting one shows in the glow and the accent marks the key words (60-30-10 rule). Text is adjusted to keep readable contrast.",
          )}
        </p>
      </Section>
      <Section label={translate("Theme palettes")}>
        <div className="vq-grid eight">
          {themePaletteChoices.map((choice) => (
            <button
              key={choice.label}
              type="button"
              className="vq-chip-btn"
              title={choice.label}
              aria-label={translate("Palette {name}", { name: choice.label })}
              style={{ background: backgroundCss(env, choice.brand.bg) }}
              onClick={() => apply(choice.brand)}
            />
          ))}
        </div>
      </Section>
      <Section label={translate("Color by color")}>
        {paletteColorFields(brand).map((field) => (
          <ColorField
            key={field.key}
            label={translate(field.label, field.params)}
            value={field.value}
            onChange={(colour) => set(field.apply(brand, colour), field.key)}
          />
        ))}
        <Segmented
          value={brand.dark}
          options={[
            { value: true, label: translate("Dark screens") },
            { value: false, label: translate("Light screens") },
          ]}
          onChange={(dark) => set({ dark }, "dark")}
        />
        <div className="vq-finishes">
          {Object.entries(deviceFinishes).map(([id, finish]) => {
            const label = translate("Devices: {name}", { name: translate(finish.label) });
            return (
              <button
                key={id}
                type="button"
                title={label}
                aria-label={label}
                className={brand.finish === id ? "on" : undefined}
                style={{ background: finishGradient(id) }}
                onClick={() => set({ finish: id }, "finish")}
              />
            );
          })}
        </div>
      </Section>
    </>
  );
}
